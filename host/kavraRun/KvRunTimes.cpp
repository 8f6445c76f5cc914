/*
 * Reads the Lua time table into KvRunTimes and checks it, stopping at the first problem with a
 * message that names the key and shows the refused value. read() rejects unknown keys, then reads
 * steady, the solver settings and theta. A steady run stops there. A transient run also needs stop
 * and step, an output list within the run and a step plan whose count and step length are usable.
 * Fields keep their current values for absent keys, and read() changes only the fields it reaches
 * before it returns.
 */
#include "KvRunTimes.h"

#include "KvStepPlan.h"
#include "LuaTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The most steps a run takes: counts up to here are exact in the times.
const double maxSteps = 9007199254740992.0;  // 2^53
// read() refuses any key of the table that is not listed here.
const QStringList timeKeys{"start", "stop", "step", "theta", "output", "steady", "solver", "tolerance"};

QString shown(const QVariant& value)
{
    // Strings are quoted in messages, so a refused "1" can be told apart from a refused 1.
    return value.type() == QVariant::String ? "\"" + value.toString() + "\"" : value.toString();
}

// Reads time.key as a finite number; absent keys keep value unless required.
bool number(const LuaTable& time, const char* key, bool required, double& value, QString& error)
{
    const QVariant raw = time.getField(key);
    if (!raw.isValid()) {
        if (required)
            error = QStringLiteral("time.%1 is missing").arg(key);
        // An absent optional key leaves value untouched and succeeds; an absent required key fails
        // with the message set.
        return !required;
    }
    // A value not held as a double is refused, and so is an infinite or NaN one.
    if (raw.type() != QVariant::Double || !std::isfinite(raw.toDouble())) {
        error = QStringLiteral("time.%1 = %2: expected a finite number").arg(key, shown(raw));
        return false;
    }
    value = raw.toDouble();
    return true;
}

// time.solver and time.tolerance: the linear solver, by name, and the iterative solve's tolerance.
bool readSolver(const LuaTable& time, KvLinearSolver::Settings& solver, QString& error)
{
    const QVariant name = time.getField("solver");
    // An absent solver keeps solver.kind; a present value of any type is passed to kindFromName by
    // its string form.
    if (name.isValid() && !KvLinearSolver::kindFromName(name.toString(), solver.kind)) {
        error = QStringLiteral("time.solver = %1: known solvers are \"direct\" and \"iterative\"").arg(shown(name));
        return false;
    }
    const QVariant tolerance = time.getField("tolerance");
    if (!tolerance.isValid())
        return true;
    // The test is negated so that NaN is refused as well: the tolerance must lie strictly between
    // 0 and 1.
    if (!(tolerance.type() == QVariant::Double && tolerance.toDouble() > 0.0 && tolerance.toDouble() < 1.0)) {
        error = QStringLiteral("time.tolerance = %1: expected a number between 0 and 1").arg(shown(tolerance));
        return false;
    }
    solver.tolerance = tolerance.toDouble();
    return true;
}

// time.output: times within [start, stop], ascending; stop alone when absent.
bool readOutputs(const LuaTable& time, KvRunTimes& times, QString& error)
{
    times.outputs.clear();
    const QVariant raw = time.getField("output");
    const LuaTable list = raw.value<LuaTable>();
    if (raw.isValid() && (!list.isValid() || !list.keys().isEmpty())) {
        error = QStringLiteral("time.output: expected a list of output times");
        return false;
    }
    for (int i = 1; i <= list.length(); ++i) {
        const QVariant value = list.getIndex(i);
        const double t = value.toDouble();
        // The range test is written so that NaN fails it; each time is checked against start and
        // stop, which read() has already set.
        if (value.type() != QVariant::Double || !(t >= times.start && t <= times.stop)) {
            error = QStringLiteral("time.output[%1] = %2: output times must be numbers within [start, stop] = [%3, %4]")
                        .arg(i)
                        .arg(shown(value))
                        .arg(times.start)
                        .arg(times.stop);
            return false;
        }
        times.outputs << t;
    }
    if (times.outputs.isEmpty())
        times.outputs << times.stop;
    // Sorting here keeps the list ascending whatever order the model gives; duplicates stay and
    // are merged later by KvStepPlan's tolerance.
    std::sort(times.outputs.begin(), times.outputs.end());
    return true;
}

QString stepCount(double count)
{
    // Counts below 1e15 print as whole numbers, and larger ones in three-digit exponent form, such
    // as 2.5e+16.
    return count < 1e15 ? QString::number(qint64(count)) : QString::number(count, 'g', 3);
}

// start, stop and step make a run of steps that advance time, and not too many of them.
bool checkStepping(const KvRunTimes& times, QString& error)
{
    auto shown = [](double t) { return QString::number(t, 'g', 12); };
    const QString table = QStringLiteral("time.step = %1 from time.start = %2 to time.stop = %3")
                              .arg(shown(times.step), shown(times.start), shown(times.stop));
    // The count comes from the same plan the run uses, so this check matches the steps that would
    // be taken.
    const double count = KvStepPlan(times.start, times.stop, times.step, times.outputs).numSteps();
    // Written with a negation, so a count that is not a number also fails.
    if (!(count <= maxSteps)) {
        error = QStringLiteral("%1 asks for %2 steps; a run takes at most %3")
                    .arg(table, stepCount(count), stepCount(maxSteps));
        return false;
    }
    const double largest = std::max(std::fabs(times.start), std::fabs(times.stop));
    // spacing is the gap between neighbouring doubles at the run's largest time; it is used only
    // in the message.
    const double spacing = std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest;
    // The relative part of the tolerance is only 1e-9 of the step, so in practice this fires only
    // when the step is at most 8 units in the last place of the largest time. Near 1e16 the
    // spacing is 2, so a step of 16 or less is refused.
    if (times.step <= 2.0 * KvStepPlan::landingTolerance(times.start, times.stop, times.step)) {
        error = QStringLiteral("%1 asks for %2 steps of a length that does not advance time: times near %3 "
                               "are %4 apart")
                    .arg(table, stepCount(count), shown(largest))
                    .arg(spacing, 0, 'g', 3);
        return false;
    }
    return true;
}
}

bool KvRunTimes::read(const LuaTable& time, QString& error)
{
    if (!time.isValid()) {
        error = QStringLiteral("model.time is missing: give { start, stop, step } or { steady = true }");
        return false;
    }
    for (const QString& key : time.keys())
        if (!timeKeys.contains(key)) {
            error = QStringLiteral("time.%1: unknown key; known keys are \"%2\"").arg(key, timeKeys.join("\", \""));
            return false;
        }
    // A missing steady key reads as false.
    steady = time.getField("steady").toBool();
    if (!readSolver(time, solver, error))
        return false;
    if (!number(time, "theta", false, theta, error))
        return false;
    // This is checked even when theta was absent, against the value the field already holds (0.5
    // by default).
    if (!(theta >= 0.0 && theta <= 1.0)) {
        error = QStringLiteral("time.theta = %1: must lie in [0, 1]").arg(theta);
        return false;
    }
    // A steady run ignores start, stop, step and output even when they are given.
    if (steady)
        return true;
    if (!number(time, "start", false, start, error) || !number(time, "stop", true, stop, error)
        || !number(time, "step", true, step, error))
        return false;
    if (!(step > 0.0)) {
        error = QStringLiteral("time.step = %1: must be positive").arg(step);
        return false;
    }
    if (!(stop > start)) {
        error = stop < start ? QStringLiteral("time.stop = %1 is before time.start = %2").arg(stop).arg(start)
                             : QStringLiteral("time.stop = %1 is time.start: a run needs a stop after its start")
                                   .arg(stop);
        return false;
    }
    // The factor 1e-9 lets a step equal to the whole run pass despite rounding: with start 0.1,
    // stop 0.3 and step 0.2, stop - start is 0.19999999999999998.
    if (step > (stop - start) * (1.0 + 1e-9)) {
        error = QStringLiteral("time.step = %1 is longer than the run from time.start = %2 to time.stop = %3")
                    .arg(step)
                    .arg(start)
                    .arg(stop);
        return false;
    }
    // readOutputs needs start and stop already read, and checkStepping needs the outputs, so the
    // order matters.
    return readOutputs(time, *this, error) && checkStepping(*this, error);
}
