#pragma once

#include "GeochemConstants.h"

#include <armadillo>

// The selected-output record of a node run and what the models make of it.
namespace Geochem {

// How a selected-output value becomes a node value.
enum class Conversion {
    Unchanged,
    ToMolPerCubicMetre,  // mol/kgw times 1000
    PowerOfTen           // log10 activity to activity
};

// The node vector a column fills.
enum class Target { Ions, Phases, Indices, Reactants };

struct ResultColumn {
    int column;
    const char* meaning;
    Target target;
    int position;  // within the target vector
    Conversion conversion;
};

// The 17 columns the node inputs ask for; the first 7 are also the boundary record.
extern const ResultColumn resultColumns[NodeColumns];

double convert(Conversion conversion, double value);

// A node record split into its vectors: ions (7: concentrations in mol/m3, then the H+
// activity), phases (4), indices (2), reactants (4).
struct NodeRecord {
    arma::vec ions;
    arma::vec phases;
    arma::vec indices;
    arma::vec reactants;
};

// initial: the record of an initial-condition run, whose H+ activity is 0 when its logarithm
// lies above -0.001.
NodeRecord mapRecord(const arma::vec& record, bool initial);

// The boundary solution per species: the first numSpecies columns converted
// (numSpecies <= 7).
arma::vec boundaryValues(const arma::vec& record, int numSpecies);

// The totals of a step's record (mol/m3 per kilogram of the engine's water, which the reactions
// change: water kg after the step) as amounts in the node's solution, the unit in which a step
// input hands them; the H+ activity as it is.
arma::vec totalsInSolution(const arma::vec& ions, double water);

// The rates of a step: (now - before) phi / dt per species; a negative H+ rate r becomes
// -r / dt.
arma::vec reactionRates(const arma::vec& now, const arma::vec& before, double phi, double dt);

// The amounts after a step at the precision of those before it: the engine's amounts now, plus,
// where the step input stated an amount before (as handed) to fewer digits than it had, what that
// rounding took from it, so that the rounding does not add up from step to step. An amount the
// engine used up stays zero (the rounding's remainder of it is dropped: the engine fails on
// amounts of 1e-19 mol), and none goes below zero.
arma::vec carriedAmounts(const arma::vec& now, const arma::vec& before, const arma::vec& handed);

// Porosity, permeability and third value after a step from those before it (o0, o1, o2):
// p0 = o0 + dt Q0 / 25000 with Q0 = (now0 - before0) / dt, the change of Ca;
// p1 = o1 (p0 / o0)^3 ((1 - o0) / (1 - p0))^2 (Kozeny-Carman);
// p2 = log10(p0) (p0 / o0) o2 / log10(o0).
arma::vec porosityAfterStep(const arma::vec& now, const arma::vec& before, const arma::vec& previous, double dt);

// Whether the update above is defined for the porosity o0 before the step: 0 < o0 < 1.
bool porosityCanStep(double o0);

} // namespace Geochem
