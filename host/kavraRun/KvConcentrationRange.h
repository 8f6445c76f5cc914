#pragma once

#include <QString>

#include <vector>

class KvpFemPhysicsCommon;

// The smallest and largest concentrations a run reaches, against the range of its initial and
// prescribed values: a note when they leave that range by more than 1 % of it, the mark of
// steps or cells too coarse for a front (unless reactions or sources put them there). The
// range is that of every species together: the initial state, and the values that the
// conditions prescribe at the start and after each step. A range of one value (nothing to
// measure 1 % of) gives no note.
class KvConcentrationRange
{
public:
    // The initial state and the prescribed values of the current time.
    explicit KvConcentrationRange(const KvpFemPhysicsCommon& physics);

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

    const KvpFemPhysicsCommon& _physics;
    std::vector<int> _prescribedNodes, _prescribedSpecies;
    double _low, _high;
    Extreme _smallest, _largest;
};
