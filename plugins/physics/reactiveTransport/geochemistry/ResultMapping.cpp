/*
 * Turns a node's selected-output record into the vectors the models use, and derives a step's
 * rates, carried amounts and porosity from the records before and after it. The resultColumns
 * table drives the mapping: mapRecord reads each column, converts it and stores it at its position
 * in its target vector. boundaryValues applies the same conversions to the first columns only.
 * porosityCanStep tells whether the porosity update's divisions and logarithms are defined for the
 * porosity before the step.
 */
#include "ResultMapping.h"

#include <algorithm>
#include <cmath>

namespace Geochem {

// Entry i describes record column i, so boundaryValues can take the conversion of column i from
// entry i. The positions run 0 to 6 for Ions, 0 to 3 for Phases and Reactants, and 0 to 1 for
// Indices.
const ResultColumn resultColumns[NodeColumns] = {
    {0, "total Ca (mol/kgw)", Target::Ions, 0, Conversion::ToMolPerCubicMetre},
    {1, "total Cl (mol/kgw)", Target::Ions, 1, Conversion::ToMolPerCubicMetre},
    {2, "total Mg (mol/kgw)", Target::Ions, 2, Conversion::ToMolPerCubicMetre},
    {3, "total C (mol/kgw)", Target::Ions, 3, Conversion::ToMolPerCubicMetre},
    {4, "total Fe (mol/kgw)", Target::Ions, 4, Conversion::ToMolPerCubicMetre},
    {5, "total Na (mol/kgw)", Target::Ions, 5, Conversion::ToMolPerCubicMetre},
    {6, "log10 activity of H+", Target::Ions, 6, Conversion::PowerOfTen},
    {7, "equilibrium Calcite (mol)", Target::Phases, 0, Conversion::Unchanged},
    {8, "change of equilibrium Calcite (mol)", Target::Phases, 1, Conversion::Unchanged},
    {9, "equilibrium Dolomite (mol)", Target::Phases, 2, Conversion::Unchanged},
    {10, "change of equilibrium Dolomite (mol)", Target::Phases, 3, Conversion::Unchanged},
    {11, "saturation index of calcite", Target::Indices, 0, Conversion::Unchanged},
    {12, "saturation index of Dolomite", Target::Indices, 1, Conversion::Unchanged},
    {13, "kinetic Calcite (mol)", Target::Reactants, 0, Conversion::Unchanged},
    {14, "change of kinetic Calcite (mol)", Target::Reactants, 1, Conversion::Unchanged},
    {15, "kinetic Dolomite (mol)", Target::Reactants, 2, Conversion::Unchanged},
    {16, "change of kinetic Dolomite (mol)", Target::Reactants, 3, Conversion::Unchanged},
};

double convert(Conversion conversion, double value)
{
    switch (conversion) {
    case Conversion::ToMolPerCubicMetre:
        // For example, 0.002 mol/kgw becomes 2 mol/m3 with the factor of 1000.
        return value * LitresPerCubicMetre;
    case Conversion::PowerOfTen:
        // For example, a log10 activity of -8.17 gives an activity of about 6.8e-9.
        return std::pow(10.0, value);
    case Conversion::Unchanged:
        break;
    }
    // Both Unchanged and any value outside the listed cases return the input as it is.
    return value;
}

NodeRecord mapRecord(const arma::vec& record, bool initial)
{
    NodeRecord r{arma::vec(NumSpecies), arma::vec(NumPhaseValues), arma::vec(NumIndices), arma::vec(NumPhaseValues)};
    for (const ResultColumn& c : resultColumns) {
        arma::vec& target = c.target == Target::Ions     ? r.ions
                            : c.target == Target::Phases  ? r.phases
                            : c.target == Target::Indices ? r.indices
                                                          : r.reactants;
        target(arma::uword(c.position)) = convert(c.conversion, record(arma::uword(c.column)));
    }
    // This tests the raw log10 activity in the record, before conversion. A logarithm of 0 would
    // convert to an activity of 1, but in an initial run it is set to 0 instead.
    if (initial && record(NumSpecies - 1) > InitialActivityCutoff)
        r.ions(NumSpecies - 1) = 0.0;
    return r;
}

arma::vec boundaryValues(const arma::vec& record, int numSpecies)
{
    arma::vec values(static_cast<arma::uword>(numSpecies));
    // Index i is used both in the table and in the record, so only the leading ion columns are
    // read.
    for (int i = 0; i < numSpecies; ++i)
        values(arma::uword(i)) = convert(resultColumns[i].conversion, record(arma::uword(i)));
    return values;
}

arma::vec totalsInSolution(const arma::vec& ions, double water)
{
    arma::vec amounts = ions;
    // Only the first NumTotals entries are scaled, so the H+ activity is left as it was. For
    // example, 2 with water 1.0000015 gives 2.000003.
    amounts.head(NumTotals) *= water;
    return amounts;
}

arma::vec reactionRates(const arma::vec& now, const arma::vec& before, double phi, double dt)
{
    // For example, now 1.0, before 1.2, phi 0.3 and dt 100 give -0.0006.
    arma::vec rates = (now - before) * phi / dt;
    double& hydrogen = rates(NumSpecies - 1);
    // A negative H+ rate has its sign flipped and is divided by dt a second time: -0.0006 with dt
    // 100 becomes 6e-6.
    if (hydrogen < 0.0)
        hydrogen = -hydrogen / dt;
    return rates;
}

arma::vec carriedAmounts(const arma::vec& now, const arma::vec& before, const arma::vec& handed)
{
    arma::vec amounts = now;
    for (arma::uword i = 0; i < amounts.n_elem; ++i) {
        // For example, now 0.5, before 0.123456 and handed 0.1235 give 0.5 - 0.000044 = 0.499956.
        if (before(i) != handed(i) && now(i) > 0.0)
            amounts(i) = std::max(0.0, now(i) + (before(i) - handed(i)));
    }
    return amounts;
}

arma::vec porosityAfterStep(const arma::vec& now, const arma::vec& before, const arma::vec& previous, double dt)
{
    const double o0 = previous(0), o1 = previous(1), o2 = previous(2);
    const double q0 = (now(0) - before(0)) / dt;
    // dt cancels against q0, so this is o0 plus the Ca change over 25000. A drop of 250 mol/m3
    // takes 0.3 to 0.29.
    const double p0 = dt * q0 / CalciumPerPorosity + o0;
    // This divides by o0 and by 1 - p0, so it needs o0 != 0 and p0 != 1.
    const double p1 = o1 * std::pow(p0 / o0, 3) * std::pow((1.0 - o0) / (1.0 - p0), 2);
    const double p2 = std::log10(p0) * (p0 / o0) * o2 / std::log10(o0);
    return arma::vec{p0, p1, p2};
}

bool porosityCanStep(double o0)
{
    // Only the porosity before the step is checked; p0 itself is not.
    return o0 > 0.0 && o0 < 1.0;
}

} // namespace Geochem
