#pragma once

#include <QList>

#include <functional>

class KvSimulationData;
class KvpFemProcess;
class LuaTable;

// Writes the output times of a time loop with the values of their instant.
//
// A geochemical physics in equilibrium runs the chemistry of a state when the next step is
// prepared: after a solve the state holds the transported concentrations that the chemistry
// has not seen yet, and the node attributes hold the chemistry of the step before. For such a
// physics an output time waits for the next step's preparation; it is then written with that
// chemistry applied to the state (the step's element sources alone over the step) beside the
// node attributes the chemistry wrote, and the state is put back before the step is solved.
// After the last step one more step is prepared for the times still waiting, and the state is
// left as written. Any other physics is written when its time is reached.
class KvOutputInstant
{
public:
    using Write = std::function<bool(double time)>;

    KvOutputInstant(KvpFemProcess& process, KvSimulationData& simulationData, bool chemistryAtStepStart, Write write);

    // Whether the physics definition is a geochemical model whose chemistry runs at the start of
    // a step and reaches its state at once: "iphreeqc" or "chemicalReaction" with a
    // "reactionType" that selects the equilibrium blocks.
    static bool chemistryAtStepStart(const LuaTable& physics);

    // The state describes the time now.
    bool reached(double time);
    // One step of the time loop.
    bool step(double dt);
    // The end of the time loop.
    bool finish();

private:
    bool writeWaiting(bool keepState);

    KvpFemProcess& _process;
    KvSimulationData& _simulationData;
    bool _chemistryAtStepStart;
    Write _write;
    QList<double> _waiting;
    double _lastStep = 0.0;
};
