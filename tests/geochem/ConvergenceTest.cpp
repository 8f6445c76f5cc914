// Convergence from poor starting values. The node next to the inlet of the calcite-dolomite
// column, where the inflow has flushed the calcite: its step input takes the starting pH from the
// transported H+ (6.98) while the answer is pH 8.17, and the same equilibrium must come out from
// any starting pH, near or far.
#include "Database.hpp"
#include "EngineTestSupport.hpp"
#include "Equilibrium.hpp"
#include "InputLines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

namespace geochem_test {
namespace {

// The node's dump after its previous step: 1 mmol/L MgCl2 with traces of Ca and C, pH 8.28.
const char* const inletDump = R"(SOLUTION_RAW 1
  -temp 25
  -total_h 111.0126006560582
  -total_o 55.507035527099298
  -cb -5.4210108624275222e-20
  -mass_water 1.0000014594689033
  -pH 8.2836097369829336
  -pe 12.372275872307988
  -mu 0.0029988405316628648
  -ah2o 0.99994282813092206
  -totals
    Ca 1.8366999999999999e-06
    Mg 0.00099818900000000002
    Cl 0.0019947300000000001
    C 2.6611299999999998e-06
  -guesses
    C -17.641509482759748
    Ca -13.442476323982227
    Cl -6.2774982564853783
    Mg -7.1428929328278841
  -ln_h -19.073716296557233
  -ln_e -28.488217989986278
EQUILIBRIUM_PHASES_RAW 1
  -component Calcite
    -si 0
    -moles 0
    -dissolve_only 1
    -precipitate_only 0
  -component Dolomite
    -si 0
    -moles 0
    -dissolve_only 0
    -precipitate_only 0
)";

// The step input the column sends to the node, with the starting pH and the phase amounts given.
std::string inletStep(const std::string& startingPh, const std::string& calcite, const std::string& dolomite)
{
    return "INCLUDE$ reaction1.dmp\nSOLUTION_MODIFY 1 \n-totals \nCa 1.39575e-06\nCl 0.00199596\n"
           "Mg 0.000998599\nC 2.01476e-06\nFe 0\nNa 0\n-pH " +
           startingPh + "\nEQUILIBRIUM_PHASES_MODIFY 1 \n-component Calcite\n-moles " + calcite +
           "\n-dissolve_only\t\t\t1\n-component Dolomite\n-moles " + dolomite +
           "\n-precipitate_only\t\t\t0\nRUN_CELLS \n-cells 1 \n-time_step 533.333\n"
           "SELECTED_OUTPUT\t\t \t\t\t\t\t\t\t\n-reset false\t\t\t\t\t\t\t\t\t\t\n-file   calcite1.sel\n"
           "-totals Ca Cl Mg C Fe Na\t\t\t\t\t\t\t\n-activities H+ \n-equilibrium_phases Calcite Dolomite \n"
           "-kinetic_reactants Calcite Dolomite \n-saturation_indice calcite Dolomite \nDUMP\t\n-file reaction1.dmp\n-append false \n-solution 1 \n"
           "-equilibrium_phases 1 \nEND \n";
}

// The step run in a fresh engine on the node's dump; its one row of selected output.
Table runInletStep(const std::string& input)
{
    ScratchDir scratch;
    std::ofstream("reaction1.dmp") << inletDump;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    EXPECT_EQ(runText(engine, input), 0) << engine.GetErrorString();
    return selectedOutput(engine);
}

// The step exactly as the column sent it, which once stopped the column run.
TEST(InletNode, StepConvergesFromTheTransportedPh)
{
    const Table t = runInletStep(inletStep("6.9823", "0", "0"));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_NEAR(value(t, 0, "la_H+"), -8.1666, 1e-4);
    EXPECT_NEAR(value(t, 0, "Mg(mol/kgw)"), 0.000998599, 1e-8);
    EXPECT_LT(value(t, 0, "si_calcite"), -5); // far from saturation: nothing precipitates
    EXPECT_EQ(value(t, 0, "Calcite"), 0.0);
    EXPECT_EQ(value(t, 0, "Dolomite"), 0.0);
}

// Starting pH values from the answer's neighbourhood to far beyond water's range (20 and -5 fail
// from the guess itself and come out of the neutral restart), without phases and with calcite and
// dolomite in contact: every column of the table agrees with the run from the previous pH.
TEST(InletNode, ResultDoesNotDependOnTheStartingPh)
{
    const char* const startingPh[] = {"6.9823", "0", "4", "10", "14", "20", "-5"};
    const std::pair<const char*, const char*> phaseMoles[] = {{"0", "0"}, {"0.001", "0.001"}};
    for (const auto& moles : phaseMoles) {
        const Table near = runInletStep(inletStep("8.28", moles.first, moles.second));
        ASSERT_EQ(near.rows.size(), 1u);
        for (const char* pH : startingPh) {
            const Table t = runInletStep(inletStep(pH, moles.first, moles.second));
            ASSERT_EQ(t.headings, near.headings);
            ASSERT_EQ(t.rows.size(), 1u) << "pH " << pH;
            for (std::size_t c = 0; c < near.headings.size(); ++c) {
                const double want = near.rows[0][c].number;
                EXPECT_NEAR(t.rows[0][c].number, want, 1e-9 * std::fabs(want) + 1e-12)
                    << "pH " << pH << ", calcite " << moles.first << ": " << near.headings[c];
            }
        }
    }
}

// A ferric magnesium chloride brine far out of charge balance: the charge balance takes its pH
// to 12.72 whatever the starting pH on the SOLUTION line. From 4.43 the full steps fail and the
// shorter ones converge; from 30 only the restart from pH 7 does.
TEST(InitialSolution, ChargeBalancePhDoesNotDependOnTheStartingPh)
{
    auto pH = [](const char* start) {
        ScratchDir scratch;
        IPhreeqc engine;
        loadShippedDatabase(engine);
        EXPECT_EQ(runText(engine, std::string("SELECTED_OUTPUT\n-reset false\n-pH\nSOLUTION 1\nunits mmol/kgw\n"
                                              "temp 5\npe 10.13\nMg 39.5\nCl 32.2\nFe 10.66\npH ") +
                                      start + " charge\nEND\n"),
                  0)
            << "pH " << start << ": " << engine.GetErrorString();
        return value(selectedOutput(engine), 0, "pH");
    };
    const double neutral = pH("7");
    EXPECT_NEAR(neutral, 12.72, 0.005);
    for (const char* start : {"1", "4.43", "10", "13", "30"})
        EXPECT_NEAR(pH(start), neutral, 1e-9) << "starting pH " << start;
}

// The composition and solved state of a water of the given pH and totals (mol/kgw).
geochem::Composition water(geochem::Equilibrium& chemistry, const geochem::Database& db, double pH,
                           const std::vector<std::pair<const char*, double>>& totals, geochem::Guess& guess)
{
    geochem::InitialSpec spec;
    spec.molality.assign(db.elements().size(), 0.0);
    for (const auto& total : totals)
        spec.molality[static_cast<std::size_t>(db.elementIndex(total.first))] = total.second;
    spec.pH = pH;
    guess = geochem::Guess();
    EXPECT_TRUE(chemistry.solveInitial(spec, 25, guess)) << "pH " << pH;
    return chemistry.composition();
}

// A reaction solved from a guess said to be near (the previous stage of a kinetic integration)
// comes out as from a neutral start, also when the guess is in fact far or absurd, with and
// without a phase in contact.
TEST(ReactionSolve, NearGuessGivesTheAnswerOfANeutralStart)
{
    geochem::Database db;
    std::vector<std::string> errors;
    ASSERT_TRUE(db.load(geochem::textLines(readFile(KAVRA_GEOCHEM_DATABASE)), errors));
    geochem::Equilibrium chemistry(db);
    geochem::Guess self, acid;
    const geochem::Composition content =
        water(chemistry, db, 7.5, {{"Ca", 1e-3}, {"C", 2.5e-3}, {"Mg", 5e-4}, {"Cl", 1e-3}}, self);
    water(chemistry, db, 3, {{"Ca", 1e-6}, {"C", 1e-6}, {"Mg", 0.1}, {"Cl", 0.2}}, acid);
    geochem::Guess absurd = self;
    absurd.lnH = 20 * std::log(10.0);
    for (auto& entry : absurd.lnMaster)
        entry.second += 30;
    const geochem::Phase* calcite = db.phase("Calcite");
    ASSERT_NE(calcite, nullptr);
    for (const double calciteMoles : {-1.0, 0.1}) {
        std::vector<geochem::PhaseTarget> phases;
        if (calciteMoles > 0)
            phases.push_back({calcite, 0.0, calciteMoles, false, false, 0});
        geochem::Guess neutral;
        std::vector<geochem::PhaseTarget> wantPhases = phases;
        ASSERT_TRUE(chemistry.solveReaction(content, wantPhases, 25, neutral));
        const double pH = chemistry.pH();
        const geochem::Composition want = chemistry.composition();
        for (const geochem::Guess& start : {self, acid, absurd}) {
            geochem::Guess guess = start;
            std::vector<geochem::PhaseTarget> got = phases;
            ASSERT_TRUE(chemistry.solveReaction(content, got, 25, guess, true))
                << "start pH " << -start.lnH / std::log(10.0);
            EXPECT_NEAR(chemistry.pH(), pH, 1e-9);
            for (std::size_t e = 0; e < want.totals.size(); ++e)
                EXPECT_NEAR(chemistry.composition().totals[e], want.totals[e], 1e-9 * want.totals[e]);
            for (std::size_t p = 0; p < got.size(); ++p)
                EXPECT_NEAR(got[p].delta, wantPhases[p].delta, 1e-12 + 1e-9 * std::fabs(wantPhases[p].delta));
        }
    }
}

} // namespace
} // namespace geochem_test
