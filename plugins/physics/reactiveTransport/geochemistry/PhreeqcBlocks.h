#pragma once

#include "GeochemConstants.h"

#include <armadillo>

#include <array>
#include <string>
#include <vector>

// The PHREEQC inputs of the geochemical models, one builder per block, each returning its
// lines in the order they go to the engine.
namespace Geochem {

typedef std::vector<std::string> InputLines;

// The reaction blocks a "reactionType" text selects.
enum class ReactionKind { Equilibrium, Kinetics, Mixed, Alkalinity };

// "Kinetics", "mixed" and, with the alkalinity form, "Alkalinity" (exact, case-sensitive);
// any other text is the equilibrium form.
ReactionKind reactionKind(const std::string& type, bool alkalinityForm);

// Where the texts of the two models differ.
struct InputStyle {
    bool alkalinityForm;           // "Alkalinity" selects the alkalinity rate programs
    const char* alkalinitySuffix;  // after the alkalinity of the initial solution
    const char* initialTimeStep;   // the time step of the initial run
    // Line ends of the step input's tail.
    const char* stepRunCells;
    const char* stepSelectedOutput;
    const char* stepTotals;
    const char* stepAppend;
};
extern const InputStyle chemicalReactionStyle;
extern const InputStyle iphreeqcStyle;

// The number attributes of a model by Setting: an initial solution and its phases (a
// boundary solution uses Temp to Na only).
typedef std::array<double, NumSettings> Settings;

// What a step input carries: the node's seven concentrations (mol/m3, the H+ activity last),
// the kinetic reactants and the equilibrium phases (each Calcite, change, Dolomite, change)
// and the time step.
struct StepValues {
    arma::vec concentrations;
    arma::vec minerals;
    arma::vec phases;
    double dt = 0;
};

InputLines solutionBlock(const Settings& s, const char* alkalinitySuffix);
InputLines reactionBlock(ReactionKind kind, const Settings& s);
InputLines initialTail(int node, const char* timeStepLine);
InputLines boundaryRun();
InputLines stepHead(int node, const arma::vec& concentrations);
InputLines modifyBlock(ReactionKind kind, const arma::vec& minerals, const arma::vec& phases);
InputLines stepTail(int node, double dt, const InputStyle& style);

// The whole inputs.
InputLines initialInput(int node, const std::string& type, const Settings& s, const InputStyle& style);
InputLines boundaryInput(const Settings& s);
InputLines stepInput(int node, const std::string& type, const StepValues& v, const InputStyle& style);

// The values of a step input as the engine reads them from its text: each total and each amount
// the text states, to six significant digits (a total below zero as zero), and the H+ activity
// of the pH it states (an activity below zero keeps its value). The chemistry's change is
// measured from these. What the text does not state keeps its value.
StepValues handedValues(const StepValues& v, ReactionKind kind);

} // namespace Geochem
