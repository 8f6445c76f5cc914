// One reaction of a cell: a solution with its equilibrium phases and kinetic reactants over a
// time step. Kinetics are integrated with the embedded Runge-Kutta pair of Cash and Karp (1990),
// each stage re-equilibrating the solution and phases; a step is accepted when every reactant's
// error estimate is within its tolerance (moles).
#pragma once

#include "State.hpp"

#include <string>
#include <vector>

namespace geochem {

class Reactor {
public:
    Reactor(const Database& db, Equilibrium& chemistry, EngineState& state);

    // Updates the solution, the phase amounts and the kinetic amounts; false with a message.
    bool react(Solution& solution, Assemblage* assemblage, KineticSet* kinetics, double timeStep,
               std::string& error);

private:
    struct Reactant {
        KineticComponent* component;
        SparseVector nu;
        const RateProgram* program;
    };

    bool prepareKinetics(KineticSet& kinetics, std::vector<Reactant>& reactants, std::string& error);
    bool equilibrate(const Solution& solution, const std::vector<Reactant>& reactants, const std::vector<double>& y,
                     std::vector<PhaseTarget>& targets, Guess& guess);
    enum class Stage { Ok, Reject, Fail };
    bool feasible(const Solution& solution, const std::vector<Reactant>& reactants, const std::vector<double>& y) const;
    Stage rates(const Solution& solution, const std::vector<Reactant>& reactants, const std::vector<double>& y,
               std::vector<PhaseTarget> targets, Guess& guess, double h, std::vector<double>& moles,
               std::string& error);
    bool integrate(const Solution& solution, const std::vector<Reactant>& reactants,
                   const std::vector<PhaseTarget>& targets, Guess& guess, double timeStep, std::vector<double>& y,
                   std::string& error);

    const Database& db_;
    Equilibrium& chemistry_;
    EngineState& state_;
    bool guessNear_ = false; // the guess solved a stage of this reaction
};

} // namespace geochem
