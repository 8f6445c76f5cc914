/*
 * Turns start, stop, step and the output times into landing targets and walks through them one
 * step at a time. The constructor keeps the outputs that lie more than the tolerance past the
 * previous target and short of stop. It then appends stop and sums each stretch's step count.
 * next() yields regular steps from each stretch's beginning, shortening only the last one, and
 * keeps its place in _target and _done between calls.
 */
#include "KvStepPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const double relativeLanding = 1e-9;
const double unitsInLastPlace = 4.0;
}

double KvStepPlan::landingTolerance(double start, double stop, double step)
{
    const double largest = std::max(std::fabs(start), std::fabs(stop));
    const double spacing = std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest;
    return std::max(relativeLanding * step, unitsInLastPlace * spacing);
}

KvStepPlan::KvStepPlan(double start, double stop, double step, const QList<double>& outputs)
    : _start(start), _step(step), _tolerance(landingTolerance(start, stop, step))
{
    double last = start;
    for (double t : outputs) {
        // An output within tolerance of the previous landing is dropped; while no target has been
        // kept, that landing is start, so the output counts as an output at start.
        if (t - last <= _tolerance) {
            _outputAtStart = _outputAtStart || _targets.isEmpty();
            continue;
        }
        // An output within tolerance of stop ends the loop; stop is added after it and is marked
        // as written below.
        if (stop - t <= _tolerance)
            break;
        _targets << t;
        _written << true;
        last = t;
    }
    _targets << stop;
    _written << (!outputs.isEmpty() && stop - outputs.last() <= _tolerance);
    last = start;
    for (double t : _targets) {
        _numSteps += stepsOver(t - last);
        last = t;
    }
}

double KvStepPlan::stepsOver(double length) const
{
    // With step 300, a stretch of 1e4 takes ceil(33.33) = 34 steps. A stretch of 9000 takes
    // exactly 30, because the tolerance absorbs rounding just above a whole count. A stretch no
    // longer than the tolerance still counts as one step.
    return std::max(1.0, std::ceil((length - _tolerance) / _step));
}

bool KvStepPlan::next(Step& step)
{
    if (_target >= _targets.size())
        return false;
    const double begin = _target == 0 ? _start : _targets[_target - 1];
    const double end = _targets[_target];
    const long n = long(stepsOver(end - begin));
    // from is begin plus a multiple of the step, not a running sum, so rounding does not build up
    // over many steps.
    step.from = begin + double(_done) * _step;
    ++_done;
    step.output = false;
    if (_done < n) {
        step.to = begin + double(_done) * _step;
        step.dt = _step;
        return true;
    }
    step.to = end;
    // A last step within tolerance of the regular one reports dt exactly equal to _step; otherwise
    // dt is the true remainder, such as 100 for the last step from 9900 to 1e4.
    step.dt = std::fabs(end - step.from - _step) <= _tolerance ? _step : end - step.from;
    step.output = _written[_target];
    ++_target;
    _done = 0;
    return true;
}
