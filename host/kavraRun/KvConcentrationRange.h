#pragma once

#include "KvDiscretisationNotes.h"

#include <QString>

#include <vector>

class KvpFemPhysicsCommon;

// The smallest and largest concentrations a run reaches, against the range its inputs bound: a
// note when a value lies outside that range by more than 1 % of it, with the likely causes the
// run loop can see. The inputs are the initial state, the values that the conditions prescribe
// at the start and after each step (every species together), and what the physics adds to them
// (solutionBounds: a flux inlet's own concentration, what the reaction can add or take). An end
// that the physics cannot bound is not checked; a range of one value (nothing to measure 1 % of)
// gives no note.
class KvConcentrationRange
{
public:
    // What the run showed that may put a value out of range.
    struct Signs
    {
        bool pecletNote = false;   // the cell Peclet number was noted
        bool courantNote = false;  // the Courant number was noted
        double theta = 1.0;
        double start = 0.0;
        double step = 0.0;  // 0: a steady run
        KvDispersionNumbers dispersion;
    };

    // The initial state and the prescribed values of the current time.
    KvConcentrationRange(const KvpFemPhysicsCommon& physics, const Signs& signs);

    // The state at a time reached.
    void reached(double time);
    // The note, or an empty text.
    QString note() const;

private:
    struct Extreme
    {
        double value;
        int node = -1;
        int species = -1;
        double time = 0.0;
    };

    // The likely causes of values out of range that came at the given times.
    QString causes(const std::vector<double>& times) const;

    const KvpFemPhysicsCommon& _physics;
    const Signs _signs;
    std::vector<int> _prescribedNodes, _prescribedSpecies;
    double _low, _high;
    Extreme _smallest, _largest;
};
