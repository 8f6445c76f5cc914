#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <vector>

// The wall-clock time a run spends in each of its phases. A phase's time leaves out the phases
// timed inside it (an assembly during a step counts as assembly, not as step).
class KvPhaseTimes
{
public:
    enum Phase
    {
        Script,         // the model file's Lua
        Load,           // the mesh and the physics' data
        Pattern,        // the sparsity pattern and the elements' places on it
        Assembly,       // element and border arrays
        Factorisation,  // the system matrix formed and factorised (or preconditioned)
        Solves,         // triangular solves or iterations
        Steps,          // the rest of the steps: right-hand sides, prescribed values, the state
        Output,
        NumPhases
    };

    // Times its lifetime as the phase, in times when given.
    class Scope
    {
    public:
        Scope(KvPhaseTimes* times, Phase phase) : _times(times)
        {
            if (_times)
                _times->enter(phase);
        }
        ~Scope()
        {
            if (_times)
                _times->leave();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        KvPhaseTimes* _times;
    };

    KvPhaseTimes();

    double seconds(Phase phase) const { return _seconds[phase]; }
    static const char* name(Phase phase);
    // One line "phase <name> <seconds>" per phase, then "other" (the time outside them) and
    // "total" since construction.
    QString report() const;

private:
    using Clock = std::chrono::steady_clock;

    void enter(Phase phase);
    void leave();
    // Adds the time since the last change to the phase under way.
    void book();

    Clock::time_point _started, _since;
    std::array<double, NumPhases> _seconds{};
    std::vector<Phase> _open;
};
