// The time table: what it refuses, and how the steps are laid between start, the output times
// and stop.
#include "KvRunTimes.h"
#include "KvStepPlan.h"
#include "LuaEnv.h"
#include "LuaTable.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <vector>

namespace {
struct LaidStep
{
    double to;
    double dt;
    bool output;
};

std::vector<LaidStep> laid(double start, double stop, double step, const QList<double>& outputs)
{
    std::vector<LaidStep> steps;
    KvStepPlan plan(start, stop, step, outputs);
    for (KvStepPlan::Step s; plan.next(s);)
        steps.push_back({s.to, s.dt, s.output});
    EXPECT_EQ(double(steps.size()), plan.numSteps());
    return steps;
}

// The times written, in order.
std::vector<double> written(const std::vector<LaidStep>& steps)
{
    std::vector<double> times;
    for (const LaidStep& s : steps)
        if (s.output)
            times.push_back(s.to);
    return times;
}
}

TEST(StepPlan, LandsOnEveryOutputTimeAndOnStop)
{
    // A step longer than the way to the first output time: two steps, both written.
    const std::vector<LaidStep> halves = laid(0, 2e4, 2e4, {1e4, 2e4});
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(written(halves), (std::vector<double>{1e4, 2e4}));
    EXPECT_EQ(halves[0].dt, 1e4);

    // 300 s from 0 to 2e4 with an output at 1e4: each stretch is 33 steps of 300 and one of 100.
    const std::vector<LaidStep> steps = laid(0, 2e4, 300, {1e4, 2e4});
    ASSERT_EQ(steps.size(), 68u);
    EXPECT_EQ(written(steps), (std::vector<double>{1e4, 2e4}));
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].dt, i % 34 == 33 ? 100.0 : 300.0) << "step " << i + 1;
    EXPECT_EQ(steps[32].to, 9900.0);
    EXPECT_EQ(steps.back().to, 2e4);
}

TEST(StepPlan, WritesEachDistinctTimeOnce)
{
    // Listed twice, or apart by less than the landing tolerance, an output time is one time;
    // start is written before the first step and not again.
    KvStepPlan atStart(0, 10, 1, {0, 0, 5, 5, 5 + 1e-12, 10});
    EXPECT_TRUE(atStart.outputAtStart());
    const std::vector<LaidStep> steps = laid(0, 10, 1, {0, 0, 5, 5, 5 + 1e-12, 10});
    EXPECT_EQ(written(steps), (std::vector<double>{5, 10}));
    EXPECT_EQ(steps.size(), 10u);
    EXPECT_FALSE(KvStepPlan(0, 10, 1, {5}).outputAtStart());
    EXPECT_EQ(written(laid(0, 10, 1, {5})), std::vector<double>{5});
}

TEST(StepPlan, ARoundingRemainderIsNoStepOfItsOwn)
{
    // Tenths do not add up to 0.3 or 1.2 exactly: still twelve regular steps.
    const std::vector<LaidStep> steps = laid(0, 1.2, 0.1, {0.3, 1.2});
    ASSERT_EQ(steps.size(), 12u);
    for (const LaidStep& s : steps)
        EXPECT_EQ(s.dt, 0.1);
    EXPECT_EQ(written(steps), (std::vector<double>{0.3, 1.2}));
    // A remainder just above the tolerance is a step of its own; just below, it lands.
    EXPECT_EQ(laid(0, 30 + 1e-6, 10, {}).size(), 4u);
    EXPECT_EQ(laid(0, 30 + 1e-9, 10, {}).size(), 3u);
    EXPECT_EQ(laid(0, 30 + 1e-9, 10, {}).back().to, 30 + 1e-9);
    EXPECT_EQ(laid(0, 30 + 1e-9, 10, {}).back().dt, 10.0);
}

namespace {
struct TimeTableCase
{
    const char* name;
    const char* table;
    const char* message;  // empty: accepted
};

QString readTable(const char* table)
{
    LuaEnv env;
    QString error;
    if (!env.doString(QString("time = %1").arg(table), "time", &error))
        return "Lua: " + error;
    lua_getglobal(env.state(), "time");
    const LuaTable time(env.state(), -1);
    lua_pop(env.state(), 1);
    KvRunTimes times;
    times.read(time, error);
    return error;
}
}

class TimeTables : public ::testing::TestWithParam<TimeTableCase>
{
};

TEST_P(TimeTables, RefusedBeforeAnythingRunsWithTheCount)
{
    EXPECT_EQ(readTable(GetParam().table).toStdString(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TimeTables,
    ::testing::Values(
        TimeTableCase{"StopBeforeStart", "{ start = 30000, stop = 20000, step = 100 }",
                      "time.stop = 20000 is before time.start = 30000"},
        TimeTableCase{"StopAtStart", "{ start = 5, stop = 5, step = 1 }",
                      "time.stop = 5 is time.start: a run needs a stop after its start"},
        TimeTableCase{"BeyondAnyCount", "{ start = 0, stop = 1e20, step = 1 }",
                      "time.step = 1 from time.start = 0 to time.stop = 1e+20 asks for 1e+20 steps; a run takes at "
                      "most 9.01e+15"},
        TimeTableCase{"VanishingStep", "{ start = 0, stop = 100, step = 1e-300 }",
                      "time.step = 1e-300 from time.start = 0 to time.stop = 100 asks for 1e+302 steps; a run takes "
                      "at most 9.01e+15"},
        TimeTableCase{"StepBelowTheResolutionOfTheTimes", "{ start = 1e10, stop = 1e10 + 1, step = 1e-6 }",
                      "time.step = 1e-06 from time.start = 10000000000 to time.stop = 10000000001 asks for 999993 "
                      "steps of a length that does not advance time: times near 10000000001 are 1.91e-06 apart"},
        TimeTableCase{"LongButPossible", "{ start = 0, stop = 1e9, step = 1 }", ""}),
    [](const ::testing::TestParamInfo<TimeTableCase>& info) { return std::string(info.param.name); });
