/*
 * Builds the PHREEQC inputs of the geochemical models as lists of lines: a solution block, a
 * reaction block that reactionKind picks from the reactionType text, and a tail that runs one cell
 * and names the node's selected-output and dump files. initialInput, boundaryInput and stepInput
 * join these blocks in order, and the two InputStyle values swap in the few literal lines where
 * the models' texts differ. A step input INCLUDEs the dump its node's previous run wrote, so a
 * node's initial input must run before its first step. handedValues repeats the rounding of
 * stepHead and modifyBlock.
 */
#include "PhreeqcBlocks.h"

#include "GeochemConstants.h"
#include "PhreeqcLines.h"
#include "PhreeqcNumber.h"

#include <cmath>
#include <iterator>

namespace Geochem {

// Alkalinity form on, nothing after the alkalinity, an initial time step of 1.00, and step tail
// lines without the trailing blanks and tabs of the Lines constants.
const InputStyle chemicalReactionStyle = {true, "", "-time_step 1.00  ", "RUN_CELLS", "SELECTED_OUTPUT",
                                          "-totals Ca Cl Mg C Fe Na", "-append false"};
// Without the alkalinity form "Alkalinity" falls to the equilibrium form; the step tail reuses the
// initial tail's own lines.
const InputStyle iphreeqcStyle = {false, Lines::AsHco3, "-time_step 0.00  ", Lines::RunCells,
                                  Lines::SelectedOutput, Lines::Totals, Lines::Append};

namespace {
void append(InputLines& lines, InputLines more)
{
    lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The program's head lines, then its area line with the value, then its tail; headLines and
// tailLines must match the arrays' lengths, so calciteRate gives 10 + 1 + 4 = 15 lines.
InputLines rateProgram(const Lines::RateProgram& program, double area)
{
    InputLines lines(program.head, program.head + program.headLines);
    lines.push_back(joined(program.area, area));
    lines.insert(lines.end(), program.tail, program.tail + program.tailLines);
    return lines;
}

// "Calcite 0 10": a phase with its target saturation index and moles.
std::string phaseLine(const char* phase, double si, double moles)
{
    return joined(phase, si, Lines::Blank) + phreeqcNumber(moles);
}

InputLines kineticComponent(const char* component, double moles)
{
    return {component, Lines::Tolerance, joined(Lines::M, moles), joined(Lines::M0, moles)};
}

std::string fileLine(const char* text, int node, const char* extension)
{
    // The node's digits go between the file name and the extension, so node 12 writes its own
    // files and a step's INCLUDE finds the dump of the same node.
    return text + nodeIndex(node) + extension;
}

// The selected output both the initial and the step inputs ask for (17 columns).
InputLines selectedOutput(int node, const char* heading, const char* totals)
{
    return {heading,
            Lines::Reset,
            fileLine(Lines::SelectedOutputFile, node, SelectedOutputExtension),
            totals,
            Lines::Activities,
            Lines::PhaseColumns,
            Lines::ReactantColumns,
            Lines::IndexColumns,
            Lines::Dump,
            fileLine(Lines::DumpFile, node, DumpExtension)};
}
}

// Exact comparisons; "Alkalinity" counts only with alkalinityForm, and any other text gives
// Equilibrium.
ReactionKind reactionKind(const std::string& type, bool alkalinityForm)
{
    if (type == KineticsType)
        return ReactionKind::Kinetics;
    if (type == MixedType)
        return ReactionKind::Mixed;
    if (alkalinityForm && type == AlkalinityType)
        return ReactionKind::Alkalinity;
    return ReactionKind::Equilibrium;
}

InputLines solutionBlock(const Settings& s, const char* alkalinitySuffix)
{
    InputLines lines = {Lines::Solution,
                        joined(Lines::Temp, s[Temp]),
                        joined(Lines::PH, s[PH]),
                        joined(Lines::Pe, s[Pe]),
                        joined(Lines::Density, s[Dw]),
                        joined(Lines::Water, s[Mw]),
                        Lines::Redox,
                        Lines::Units};
    // Lines::totals[i] pairs with setting Ca + i, so the six settings from Ca on must follow the
    // order of Lines::totals.
    for (int i = 0; i < NumTotals; ++i)
        lines.push_back(joined(Lines::totals[i], s[size_t(Ca + i)]));
    lines.push_back(joined(Lines::Alkalinity, s[Alk], alkalinitySuffix));
    lines.push_back(Lines::End);
    return lines;
}

InputLines reactionBlock(ReactionKind kind, const Settings& s)
{
    // Built once for the Mixed and Equilibrium cases, which both state calcite as an equilibrium
    // phase with its target saturation index and moles.
    const std::string calcite = phaseLine(Lines::Calcite, s[SIcal], s[NEcal]);
    const std::string kineticDolomite = joined(Lines::DolomiteM, s[NDol]);
    InputLines lines;
    // No case ends with END; the END that opens initialTail closes the reaction block.
    switch (kind) {
    case ReactionKind::Kinetics:
        lines = {Lines::Rates};
        append(lines, rateProgram(Lines::calciteRate, s[SrCal]));
        append(lines, rateProgram(Lines::dolomiteRate, s[Srdol]));
        append(lines, {Lines::Kinetics, Lines::KineticCalcite, Lines::CalciteFormula, joined(Lines::M, s[NCal]),
                       Lines::KineticDolomite, kineticDolomite, Lines::Incremental});
        break;
    case ReactionKind::Mixed:
        lines = {Lines::EquilibriumPhases, calcite, Lines::End, Lines::Rates};
        append(lines, rateProgram(Lines::dolomiteRate, s[Srdol]));
        append(lines, {Lines::Kinetics, Lines::KineticDolomite, kineticDolomite, Lines::Incremental});
        break;
    case ReactionKind::Alkalinity:
        lines = {Lines::Rates};
        append(lines, rateProgram(Lines::alkalinityCalciteRate, s[SrCal]));
        append(lines, rateProgram(Lines::dolomiteRate, s[Srdol]));
        append(lines, {Lines::AlkalinityKinetics, Lines::KineticCalcite, Lines::CalciteFormula,
                       joined(Lines::M0, s[NCal]), joined(Lines::M, s[NCal]), Lines::KineticDolomite,
                       kineticDolomite, Lines::AlkalinityTolerance, Lines::Incremental});
        break;
    case ReactionKind::Equilibrium:
        lines = {Lines::EquilibriumPhases, calcite, phaseLine(Lines::Dolomite, s[SIdol], s[NEdol])};
        break;
    }
    return lines;
}

InputLines initialTail(int node, const char* timeStepLine)
{
    // One cell is run, and the dump of solution, phases and kinetics written here is what the
    // node's step inputs include.
    InputLines lines = {Lines::End, Lines::RunCells, Lines::Cells, timeStepLine};
    append(lines, selectedOutput(node, Lines::SelectedOutput, Lines::Totals));
    append(lines, {Lines::Append, Lines::DumpSolution, Lines::DumpPhases, Lines::DumpKinetics, Lines::End});
    return lines;
}

InputLines boundaryRun()
{
    return InputLines(std::begin(Lines::boundaryRun), std::end(Lines::boundaryRun));
}

InputLines stepHead(int node, const arma::vec& concentrations)
{
    // The node's dump from its previous run comes first, so the modify blocks after it act on what
    // that run left.
    InputLines lines = {fileLine(Lines::Include, node, DumpExtension), Lines::SolutionModify, Lines::TotalsModify};
    // A total below zero (a transport undershoot) goes to the engine as zero.
    for (int i = 0; i < NumTotals; ++i) {
        const double c = concentrations(arma::uword(i));
        // Dividing by LitresPerCubicMetre turns the transport's mol/m3 into the mol/L of the
        // solution's units line.
        lines.push_back(joined(Lines::totals[i], (c < 0.0 ? 0.0 : c) / LitresPerCubicMetre));
    }
    // No pH from an activity of zero or one that is not finite.
    const double activity = std::fabs(concentrations(NumSpecies - 1));
    if (activity > 0.0 && std::isfinite(activity))
        lines.push_back(joined(Lines::PHModify, -std::log10(activity)));
    return lines;
}

InputLines modifyBlock(ReactionKind kind, const arma::vec& minerals, const arma::vec& phases)
{
    // minerals and phases hold Calcite at 0 and Dolomite at 2; the entries at 1 and 3 are not
    // stated.
    const InputLines dolomite = kineticComponent(Lines::DolomiteComponent, minerals(2));
    // Calcite is stated dissolve-only; in the equilibrium form dolomite is stated
    // precipitate-only.
    const InputLines calcitePhase = {Lines::PhasesModify, Lines::CalciteComponent, joined(Lines::Moles, phases(0)),
                                     Lines::DissolveOnly};
    InputLines lines;
    switch (kind) {
    case ReactionKind::Kinetics:
    case ReactionKind::Alkalinity:
        lines = {kind == ReactionKind::Kinetics ? Lines::KineticsModify : Lines::AlkalinityKineticsModify};
        append(lines, kineticComponent(Lines::CalciteComponent, minerals(0)));
        append(lines, dolomite);
        break;
    case ReactionKind::Mixed:
        lines = calcitePhase;
        lines.push_back(Lines::KineticsModify);
        append(lines, dolomite);
        break;
    case ReactionKind::Equilibrium:
        lines = calcitePhase;
        append(lines, {Lines::DolomiteComponent, joined(Lines::Moles, phases(2)), Lines::PrecipitateOnly});
        break;
    }
    return lines;
}

InputLines stepTail(int node, double dt, const InputStyle& style)
{
    // RUN_CELLS, the selected-output heading, its totals line and the append line come from the
    // style; the dump lists kinetics before solution and phases, another order than the initial
    // tail's.
    InputLines lines = {style.stepRunCells, Lines::Cells, joined(Lines::TimeStep, dt)};
    append(lines, selectedOutput(node, style.stepSelectedOutput, style.stepTotals));
    append(lines, {style.stepAppend, Lines::DumpKinetics, Lines::DumpSolution, Lines::DumpPhases, Lines::End});
    return lines;
}

InputLines initialInput(int node, const std::string& type, const Settings& s, const InputStyle& style)
{
    InputLines lines = solutionBlock(s, style.alkalinitySuffix);
    append(lines, reactionBlock(reactionKind(type, style.alkalinityForm), s));
    append(lines, initialTail(node, style.initialTimeStep));
    return lines;
}

InputLines boundaryInput(const Settings& s)
{
    InputLines lines = solutionBlock(s, "");
    append(lines, boundaryRun());
    return lines;
}

InputLines stepInput(int node, const std::string& type, const StepValues& v, const InputStyle& style)
{
    InputLines lines = stepHead(node, v.concentrations);
    append(lines, modifyBlock(reactionKind(type, style.alkalinityForm), v.minerals, v.phases));
    append(lines, stepTail(node, v.dt, style));
    return lines;
}

StepValues handedValues(const StepValues& v, ReactionKind kind)
{
    StepValues handed = v;
    for (arma::uword i = 0; i < NumTotals; ++i) {
        double& c = handed.concentrations(i);
        // Below zero becomes zero as stepHead writes it; otherwise the litre value goes through
        // six digits and back, so 0.00123456789 mol/L becomes 0.00123457.
        c = c < 0.0 ? 0.0 : readBack(c / LitresPerCubicMetre) * LitresPerCubicMetre;
    }
    double& activity = handed.concentrations(NumSpecies - 1);
    // The activity comes back from the pH the text states: 2e-7 is written as pH 6.69897 and
    // returns as 10^-6.69897, close to but not exactly 2e-7.
    if (activity > 0.0 && std::isfinite(activity))
        activity = std::pow(10.0, -readBack(-std::log10(activity)));
    // The amounts, as modifyBlock states them (Calcite at 0, Dolomite at 2).
    auto state = [](arma::vec& amounts, arma::uword i) { amounts(i) = readBack(amounts(i)); };
    switch (kind) {
    case ReactionKind::Kinetics:
    case ReactionKind::Alkalinity:
        state(handed.minerals, 0);
        state(handed.minerals, 2);
        break;
    case ReactionKind::Mixed:
        state(handed.phases, 0);
        state(handed.minerals, 2);
        break;
    case ReactionKind::Equilibrium:
        state(handed.phases, 0);
        state(handed.phases, 2);
        break;
    }
    return handed;
}

} // namespace Geochem
