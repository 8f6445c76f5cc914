// The run loop lands on every output time and on stop, and writes each distinct time once.
#include "ResultRows.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <set>

using namespace TransportModels;

namespace {
// A strip of 4 x 1 quadrilaterals on [0, 1] x [0, 0.25], held at C = 1 on its left border.
QString strip(const QString& time)
{
    return model(StructuredMesh(KvQuad4, {4, 1, 1}, {1.0, 0.25, 1.0}).lua(),
                 "{ type = 'linear', attributes = { reactionMatrix = {{-1e-5}} },"
                 " properties = {{ D = 1e-6, k = 1, phi = 0.3, h = 1, v = {1e-5, 0} }}, stateVars = { C = 0 },"
                 " bc = { { type = 'fixed concentration', borders = 'xmin', C = 1 },"
                 "        { type = 'surface flux', borders = 'xmax', q = 0 } } }",
                 time);
}

// Loads the model, runs it with results written to results.csv in the runner's directory, and
// returns the rows grouped by time. The checks are EXPECTs rather than ASSERTs, so a failed load
// or run is reported and the function still returns whatever the file holds.
std::map<double, std::vector<ResultRow>> run(ModelRunner& runner)
{
    const QString file = runner.directory() + "/results.csv";
    EXPECT_TRUE(runner.load()) << runner.error().toStdString();
    EXPECT_TRUE(runner.model().run(file)) << runner.error().toStdString();
    return readResultRows(file);
}

// name becomes the generated test name, time is the Lua time table given to strip, and written is
// the exact set of times the results file must contain.
struct OutputCase
{
    const char* name;
    const char* time;
    std::set<double> written;
};
}

class OutputTimes : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(OutputTimes, AreWrittenAtTheirOwnTimeOnce)
{
    ModelRunner runner(strip(GetParam().time));
    const auto results = run(runner);
    std::set<double> times;
    for (const auto& block : results) {
        times.insert(block.first);
        // The 4 x 1 strip has 5 x 2 = 10 nodes, so each time block must hold 10 rows and no time
        // may be written twice.
        EXPECT_EQ(block.second.size(), 10u) << "time " << block.first;
    }
    // The comparison is on a set of exact doubles. In ListedTwice, 0 and 5e3 are each listed twice
    // but must each appear once. In TenthsThatDoNotAddUp, twelve sums of 0.1 do not equal 1.2
    // exactly, so the loop must land on 0.3 and 1.2 themselves.
    EXPECT_EQ(times, GetParam().written);
}

// In StopBetweenSteps, 1e4 / 300 and 2e4 / 300 are not whole numbers, so reaching each output time
// and the stop needs a shortened step.
INSTANTIATE_TEST_SUITE_P(
    Tables, OutputTimes,
    ::testing::Values(OutputCase{"BetweenSteps", "{ start = 0, stop = 2e4, step = 2e4, output = { 1e4, 2e4 } }", {1e4, 2e4}},
                      OutputCase{"StopBetweenSteps", "{ start = 0, stop = 2e4, step = 300, output = { 1e4, 2e4 } }",
                                 {1e4, 2e4}},
                      OutputCase{"ListedTwice", "{ start = 0, stop = 2e4, step = 1e3, output = { 0, 0, 5e3, 5e3 } }",
                                 {0, 5e3}},
                      OutputCase{"TenthsThatDoNotAddUp", "{ start = 0, stop = 1.2, step = 0.1, output = { 0.3, 1.2 } }",
                                 {0.3, 1.2}}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

TEST(OutputTimes, HoldTheStateOfTheirTime)
{
    // The output time inside a step gets a step of its own: the same values as a run that
    // stops there.
    ModelRunner through(strip("{ start = 0, stop = 2e4, step = 2e4, output = { 1e4, 2e4 } }"));
    ModelRunner stopping(strip("{ start = 0, stop = 1e4, step = 1e4 }"));
    const auto a = run(through), b = run(stopping);
    // map::count matches the key exactly, so the run must have stepped onto 1e4 itself, not near
    // it.
    ASSERT_EQ(a.count(1e4), 1u);
    ASSERT_EQ(b.count(1e4), 1u);
    const std::vector<ResultRow>& rows = a.at(1e4);
    ASSERT_EQ(rows.size(), b.at(1e4).size());
    double largest = 0.0;
    for (size_t i = 0; i < rows.size(); ++i) {
        largest = std::max(largest, rows[i].values[0]);
        EXPECT_NEAR(rows[i].values[0], b.at(1e4)[i].values[0], 1e-14) << "node " << rows[i].node;
    }
    // With C = 1 held at xmin, a largest value above 0.9 shows the state has moved off zero.
    // Without it, the 1e-14 match above could pass on two all-zero fields.
    EXPECT_GT(largest, 0.9);
}
