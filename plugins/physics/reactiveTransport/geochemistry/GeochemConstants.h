#pragma once

// Names, indices and numbers of the geochemical reaction models "chemicalReaction" and
// "iphreeqc". The fixed PHREEQC input lines live in PhreeqcLines.h.
namespace Geochem {

// Attributes after the transport attributes 0 to 3.
const int DataBaseAttribute = 4;      // "iPhreeqcDataBase"
const int ReactionTypeAttribute = 5;  // "reactionType"
const int AlkalanityAttribute = 3;    // "Alkalanity", of the transport physics

// The number attributes from "Temp" on, in the order of the metadata map. "chemicalReaction"
// places "Temp" at index 7, "iphreeqc" at 6; the boundary-solution attributes of
// "chemicalReaction" ("Tempbc" to "Nabc") follow "Porosity" in the order Temp to Na.
enum Setting {
    Temp, Pe, Dw, Mw, Alk, PH, Ca, Cl, Mg, C, Fe, Na,
    NEcal, NEdol, SIcal, SIdol, NCal, NDol, SrCal, Srdol, Porosity,
    NumSettings
};
const int NumSolutionSettings = Na + 1;  // Temp to Na: one solution
const char* const settingNames[NumSettings] = {
    "Temp", "Pe", "Dw", "Mw", "Alk", "pH", "Ca", "Cl", "Mg", "C", "Fe", "Na",
    "nEcal", "nEdol", "SIcal", "SIdol", "nCal", "nDol", "SrCal", "Srdol", "Porosity"};
// Their units as the engine reads them ("units mol/L"); empty for a number without one. "SrCal"
// and "Srdol" are the areas of the rate programs (m2/mol for the calcite of "Alkalinity", whose
// area is A times the moles); the boundary solution's settings take those of Temp to Na.
const char* const settingUnits[NumSettings] = {
    "degC", "", "kg/L", "kg", "mol/L", "", "mol/L", "mol/L", "mol/L", "mol/L", "mol/L", "mol/L",
    "mol", "mol", "", "", "mol", "mol", "m2", "m2", ""};
const char* const boundarySettingNames[NumSolutionSettings] = {
    "Tempbc", "Pebc", "Dwbc", "Mwbc", "Alkbc", "pHbc", "Cabc", "Clbc", "Mgbc", "Cbc", "Febc", "Nabc"};

// Node attributes by accessor index: each named record is followed by its companion.
enum NodeAttribute {
    IonSol = 0,           // reaction rates of the seven species
    IonSolCompanion = 1,  // concentrations as the chemistry last saw them
    SIndex = 2,
    SIndexCompanion = 3,
    PHNode = 4,           // pH of the node's last run
    EqRxn = 6,
    EqRxnCompanion = 7,
    Mineral = 8,
    MineralCompanion = 9,
    PoroM = 10,
    PoroMCompanion = 11,  // porosity triple before a step
    KinCtr = 12,
    NumNodeAttributes = 14
};

// Names of the named node attributes 0, 2, ..., 12.
const char* const nodeAttributeNames[NumNodeAttributes / 2] = {"IonSol", "SIndex", "pH", "EqRxn", "Mineral",
                                                                "poroM", "KinCtr"};

// Integration-point attribute of "iphreeqc": the mineral mass.
const int MineralMassAttribute = 1;

// The species the models exchange with the transport, in the order of state variable "C":
// Ca, Cl, Mg, C, Fe, Na, then the H+ activity.
const int NumSpecies = 7;
const int NumTotals = 6;
const int NumPhaseValues = 4;     // Calcite, its change, Dolomite, its change
const int NumIndices = 2;         // saturation indices of calcite and Dolomite
const int NumPorosityValues = 3;  // porosity, permeability, third value

// Selected-output records: 17 columns per node, 7 for the boundary solution.
const int NodeColumns = 17;
const int BoundaryColumns = 7;

// Reaction types ("reactionType"); any other text selects the equilibrium blocks.
const char* const KineticsType = "Kinetics";
const char* const MixedType = "mixed";
const char* const AlkalinityType = "Alkalinity";

// The files a node writes in the working directory: selected output ("calcite<node>.sel") and
// dump ("reaction<node>.dmp"); the boundary solution's selected output is "BC.sel". The input
// lines of PhreeqcLines.h name them.
const char* const SelectedOutputStem = "calcite";
const char* const DumpStem = "reaction";
const char* const SelectedOutputExtension = ".sel";
const char* const DumpExtension = ".dmp";
const char* const BoundaryOutputFile = "BC.sel";

// Mol/L (or mol/kgw) to mol/m3 and back.
const double LitresPerCubicMetre = 1000.0;
// An initial log10 H+ activity above this gives an activity of 0.
const double InitialActivityCutoff = -0.001;
// Porosity gained per mol/m3 of dissolved Ca.
const double CalciumPerPorosity = 25000.0;
// Molar-mass factors of the mineral mass: Calcite values, then the last two (Dolomite).
const double CalciteMassFactor = 100.0;
const double DolomiteMassFactor = 184.4;

// The line buffer of "chemicalReaction": joined lines of at most 199 characters.
const int ChemicalLineBufferSize = 200;

} // namespace Geochem
