/*
 * Holds the literal input text of both models, the solution, rate program, reaction, output and
 * step-modify lines, which the block builders join with formatted values.
 */
#pragma once

// The fixed PHREEQC input lines of the geochemical models, byte for byte: every blank and tab
// at a line's end belongs to it. A line that carries a value is split into the text before
// the value and the text after it.
namespace Geochem {
namespace Lines {

// ---- solution (initial condition and boundary solution) ----
const char* const Solution = "SOLUTION 1\t\t";
const char* const Temp = "temp ";
const char* const PH = "pH ";
const char* const Pe = "pe ";
const char* const Density = "density ";
const char* const Water = "-water ";
const char* const Redox = "redox pe ";
const char* const Units = "units mol/L ";
// The order Ca Cl Mg C Fe Na matches the -totals lines of the selected output, the settings from
// Ca on, and the concentrations stepHead writes.
const char* const totals[] = {"Ca ", "Cl ", "Mg ", "C ", "Fe ", "Na "};
const char* const Alkalinity = "Alkalinity ";
const char* const AsHco3 = " as HCO3";
const char* const End = "END ";

// ---- rate programs ----
// A program: its lines up to the area, the area line's text, the lines after it.
struct RateProgram {
    // head and tail point at arrays of headLines and tailLines lines; nothing checks the counts
    // against the arrays.
    const char* const* head;
    int headLines;
    const char* area;
    const char* const* tail;
    int tailLines;
};

// Each head ends just before the BASIC line number of the area line that rateProgram inserts: 80,
// then "90 area = ", then 100 in the tail.
const char* const calciteHead[] = {
    "Calcite ",
    "-start ",
    "10 R = 8.3144 ",
    "20 deltaT = 1/TK-1/298.15 ",
    "30 Ea1 = 23500 ",
    "40 k1 = 10^-5.81* EXP((-Ea1/R)*deltaT) ",
    "50 Ea2 = 14400 ",
    "60 n1 = 1.0 ",
    "70 k2 = 10^-0.30* EXP((-Ea2/R)*deltaT) ",
    "80 kc = k2*ACT(\"H+\")^n1 + K1 "};
const char* const calciteTail[] = {
    "100 rate = area * kc * (1-SR(\"Calcite\")) ",
    "110 moles = rate* time ",
    "120 save moles ",
    "-end "};

const char* const dolomiteHead[] = {
    "Dolomite ",
    "-start ",
    "10 R = 8.3144 ",
    "20 deltaT = 1/TK-1/298.15 ",
    "30 Ea1 = 52200 ",
    "40 k1 = 10^-7.53* EXP((-Ea1/R)*deltaT) ",
    "50 Ea2 = 36100 ",
    "60 n1 = 0.5 ",
    "70 k2 = 10^-3.19* EXP((-Ea2/R)*deltaT) ",
    "80 kc = k2*ACT(\"H+\")^n1 + K1 "};
const char* const dolomiteTail[] = {
    "100 rate = area * kc * (1-SR(\"Dolomite\")) ",
    "110 moles = rate* time ",
    "120 save moles ",
    "-end "};

// The alkalinity form of the calcite rate ("chemicalReaction" only): no "-start " line, and
// some lines have two blanks after the line number.
const char* const alkalinityCalciteHead[] = {
    "Calcite ",
    "10  si_cc = SI(\"Calcite\") ",
    "20  IF(M <= 0 and si_cc < 0) THEN GOTO 200 ",
    "30  k1 = 10 ^ (0.198 - 444.0 / TK) ",
    "40  k2 = 10 ^ (2.84 - 2177.0 / TK)",
    "50  IF TC <= 25 THEN k3 = 10 ^ (-5.86 - 317.0 / TK)",
    "60  IF TC > 25 THEN k3 = 10 ^ (-1.1 - 1737.0 / TK)"};
const char* const alkalinityCalciteTail[] = {
    "80  IF M0 > 0 THEN area = A * M0*(M / M0) ^ 0.667 ELSE area = A * M",
    "110 rate = area * (k1 * ACT(\"H+\") + k2 * ACT(\"CO2\") + k3 * ACT(\"H2O\"))",
    "120 rate = rate * (1 - 10^(2/3*si_cc))",
    "130 moles = rate * 0.001 * time ",
    "200 SAVE moles",
    "-end "};

// The counts 10 and 4, and 7 and 6, are the lengths of the arrays above; one area line goes
// between head and tail.
const RateProgram calciteRate = {calciteHead, 10, "90 area = ", calciteTail, 4};
const RateProgram dolomiteRate = {dolomiteHead, 10, "90 area = ", dolomiteTail, 4};
const RateProgram alkalinityCalciteRate = {alkalinityCalciteHead, 7, "70 A = ", alkalinityCalciteTail, 6};

// ---- reaction blocks ----
const char* const Rates = "RATES 1 ";
// Kinetics and AlkalinityKinetics are the same keyword with different trailing whitespace, one per
// reaction form; the same holds for the two KINETICS_MODIFY lines.
const char* const Kinetics = "KINETICS 1\t\t\t\t";
const char* const AlkalinityKinetics = "KINETICS 1\t\t    ";
const char* const KineticCalcite = " Calcite\t\t\t\t";
const char* const CalciteFormula = "-formula CaCO3\t\t";
const char* const M = "-m ";
const char* const M0 = "-m0 ";
const char* const KineticDolomite = "Dolomite ";
// Dolomite's -m line has two blanks where M has one.
const char* const DolomiteM = "-m  ";
const char* const AlkalinityTolerance = " -tol 1e-8\t\t\t";
const char* const Incremental = "INCREMENTAL_REACTIONS true\t";
const char* const EquilibriumPhases = "EQUILIBRIUM_PHASES 1 ";
const char* const Calcite = "Calcite ";
const char* const Dolomite = "Dolomite ";
// Separates a phase's saturation index from its moles in phaseLine.
const char* const Blank = " ";

// ---- tail of the initial-condition input ----
const char* const RunCells = "RUN_CELLS ";
const char* const Cells = "-cells 1 ";
const char* const SelectedOutput = "SELECTED_OUTPUT\t\t \t\t\t\t\t\t\t";
const char* const Reset = "-reset false\t\t\t\t\t\t\t\t\t\t";
// The file lines end at the name; fileLine adds the node index and the extension.
const char* const SelectedOutputFile = "-file   calcite";
const char* const Totals = "-totals Ca Cl Mg C Fe Na\t\t\t\t\t\t\t";
const char* const Activities = "-activities H+ ";
const char* const PhaseColumns = "-equilibrium_phases Calcite Dolomite ";
const char* const ReactantColumns = "-kinetic_reactants Calcite Dolomite ";
const char* const IndexColumns = "-saturation_indice calcite Dolomite ";
const char* const Dump = "DUMP\t";
// The same base as Include, so with one node index and DumpExtension a step includes the dump its
// node's previous run wrote.
const char* const DumpFile = "-file reaction";
const char* const Append = "-append false ";
const char* const DumpSolution = "-solution 1 ";
const char* const DumpPhases = "-equilibrium_phases 1 ";
const char* const DumpKinetics = "-kinetics 1 ";

// ---- boundary solution ("chemicalReaction") ----
const char* const boundaryRun[] = {
    "RUN_CELLS",
    "cells 1",
    "SELECTED_OUTPUT\t\t    ",
    "-reset false\t\t\t    ",
    "-file BC.sel              ",
    "-totals Ca Cl Mg C Fe Na  ",
    "-activities H+             ",
    "END"};

// ---- step input ----
const char* const Include = "INCLUDE$ reaction";
const char* const SolutionModify = "SOLUTION_MODIFY 1 ";
const char* const TotalsModify = "-totals ";
const char* const PHModify = "-pH ";
const char* const KineticsModify = "KINETICS_MODIFY 1 ";
const char* const AlkalinityKineticsModify = "KINETICS_MODIFY 1";
const char* const CalciteComponent = "-component Calcite";
const char* const DolomiteComponent = "-component Dolomite";
const char* const Tolerance = "-tol 1e-8";
const char* const PhasesModify = "EQUILIBRIUM_PHASES_MODIFY 1 ";
const char* const Moles = "-moles ";
// The flag's value is part of the text, after the tabs.
const char* const DissolveOnly = "-dissolve_only\t\t\t1";
const char* const PrecipitateOnly = "-precipitate_only\t\t\t0";
// Only the step input uses it, through joined with dt; the initial run's time step line comes from
// the InputStyle.
const char* const TimeStep = "-time_step ";

} // namespace Lines
} // namespace Geochem
