#pragma once

#include <QList>

// The steps of a transient run. The landing times are the output times and stop; each stretch
// between two of them (the first from start) is laid in steps of the time table's step from its
// beginning, and its last step is shortened to land on its end. A last step that differs from
// the regular one by no more than the landing tolerance is a regular step landing exactly.
// Output times closer than the tolerance to one another, to start or to stop are one time.
//
//   KvStepPlan plan(0, 2e4, 300, {1e4, 2e4});   // 33 steps of 300, one of 100, and again
//   for (KvStepPlan::Step s; plan.next(s);) ... // s.from, s.to, s.dt, s.output
class KvStepPlan
{
public:
    struct Step
    {
        double from = 0.0;
        double to = 0.0;
        double dt = 0.0;      // the regular step itself where the step is regular
        bool output = false;  // to is an output time
    };

    // outputs ascending, within [start, stop]; stop > start and step > 0.
    KvStepPlan(double start, double stop, double step, const QList<double>& outputs);

    // The number of steps, as a number: it may exceed any count.
    double numSteps() const { return _numSteps; }
    // Whether an output time is start itself.
    bool outputAtStart() const { return _outputAtStart; }
    // The next step; false after the last.
    bool next(Step& step);

    // A remainder this close to the step lands: 1e-9 of the step, and no less than a few units
    // of the last place of the run's times.
    static double landingTolerance(double start, double stop, double step);

private:
    double stepsOver(double length) const;

    double _start, _step, _tolerance;
    QList<double> _targets;  // the landing times after start, ascending, stop last
    QList<bool> _written;    // whether each target is an output time
    bool _outputAtStart = false;
    double _numSteps = 0.0;
    int _target = 0;         // the stretch under way
    long _done = 0;          // its steps taken
};
