// Textbook checks with the shipped database, and conservation of every element across solution,
// equilibrium phases and kinetic reactants.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace geochem_test {
namespace {

// log10 K at 25 C of the shipped database's temperature functions.
double logK25(double a1, double a2, double a3)
{
    // Computes a1 + a2 T + a3/T at T = 298.15. For calcite this gives 17.118 - 13.872 - 11.726 =
    // -8.480. For dolomite it gives 31.283 - 26.774 - 21.593 = -17.084.
    const double T = 298.15;
    return a1 + a2 * T + a3 / T;
}

// Each test gets a fresh engine with the shipped database, inside its own scratch directory.
class Textbook : public ::testing::Test {
protected:
    void SetUp() override { loadShippedDatabase(engine); }

    // A failed run is recorded without stopping the test, and the selected output is still
    // returned. A later value() lookup then fails on the missing data.
    Table run(const std::string& text)
    {
        EXPECT_EQ(runText(engine, text), 0) << engine.GetErrorString();
        return selectedOutput(engine);
    }

    ScratchDir scratch;
    IPhreeqc engine;
};

// The headings shared by the first tests: pH, totals of Ca, Mg and C, and activities of Ca+2 and
// Mg+2.
const char* const output = "SELECTED_OUTPUT\n-reset false\n-pH\n-totals Ca Mg C\n-activities Ca+2 Mg+2\n";

TEST_F(Textbook, PureWaterIsNeutral)
{
    const Table t = run(std::string(output) + "SOLUTION 1\npH 7 charge\nEND\n");
    EXPECT_NEAR(value(t, 0, "pH"), 7.00, 0.005);
}

TEST_F(Textbook, CalciteInCarbonDioxideFreeWater)
{
    const Table t = run(std::string(output) + "SOLUTION 1\nEQUILIBRIUM_PHASES 1\nCalcite 0 10\nEND\n");
    // Row 0 is the initial solution and row 1 the state after equilibrating with calcite.
    EXPECT_NEAR(value(t, 1, "pH"), 9.9, 0.02);
    EXPECT_NEAR(value(t, 1, "Ca(mol/kgw)"), 0.12e-3, 0.005e-3);
}

TEST_F(Textbook, CalciteAtAtmosphericCarbonDioxide)
{
    const Table t = run(std::string(output) + "SOLUTION 1\nEQUILIBRIUM_PHASES 1\nCalcite 0 10\nCO2(g) -3.5 10\nEND\n");
    EXPECT_NEAR(value(t, 1, "pH"), 8.3, 0.03);
}

TEST_F(Textbook, CalciteWithDolomiteFixesTheMagnesiumCalciumRatio)
{
    const Table t = run(std::string(output) +
                        "SOLUTION 1\nMg 1\nCl 2\nEQUILIBRIUM_PHASES 1\nCalcite 0 10\nDolomite 0 10\nEND\n");
    const double dolomite = logK25(31.283, -0.0898, -6438);
    const double calcite = logK25(17.118, -0.046528, -3496);
    // Suppose both minerals end at SI 0 and their reactions release Ca+2, Mg+2 and CO3-2.
    // Subtracting twice the calcite equation from the dolomite one then leaves la_Mg+2 - la_Ca+2 =
    // -17.084 + 16.960, about -0.124.
    EXPECT_NEAR(value(t, 1, "la_Mg+2") - value(t, 1, "la_Ca+2"), dolomite - 2 * calcite, 1e-8);
}

TEST_F(Textbook, AlkalinityWithoutCarbonDefinesTheCarbon)
{
    const Table t = run("SELECTED_OUTPUT\n-reset false\n-pH\n-alkalinity\n-totals C\n"
                        "SOLUTION 1\npH 8.3\nunits mmol/kgw\nNa 2\nAlkalinity 2\nEND\n");
    // The pH is given in the input, so it must come back exactly.
    EXPECT_DOUBLE_EQ(value(t, 0, "pH"), 8.3);
    EXPECT_NEAR(value(t, 0, "Alk(eq/kgw)"), 2e-3, 1e-12);
    EXPECT_NEAR(value(t, 0, "C(mol/kgw)"), 2e-3, 0.02e-3); // bicarbonate water
}

TEST_F(Textbook, IonsWithoutGammaParametersFollowDavies)
{
    // CaOH+ has no -gamma line: log gamma = -A (sqrt(I) / (1 + sqrt(I)) - 0.3 I). A is read off a
    // dilute water, where the 0.3 I term is small, and the law is then checked in a strong brine.
    auto davies = [](double I) { return std::sqrt(I) / (1 + std::sqrt(I)) - 0.3 * I; };
    // Two solutions give two rows: a dilute water (row 0) and a strong CaCl2 brine (row 1).
    const Table t = run("SELECTED_OUTPUT\n-reset false\n-ionic_strength true\n-molalities CaOH+\n"
                        "-activities CaOH+\n"
                        "SOLUTION 1\nunits mmol/kgw\npH 11\nCa 1\nCl 2\n"
                        "SOLUTION 2\nunits mmol/kgw\npH 11\nCa 300\nCl 600\nEND\n");
    double logGamma[2], I[2];
    for (std::size_t row = 0; row < 2; ++row) {
        I[row] = value(t, row, "mu");
        // log gamma is log activity minus log molality.
        logGamma[row] = value(t, row, "la_CaOH+") - std::log10(value(t, row, "m_CaOH+(mol/kgw)"));
    }
    ASSERT_LT(I[0], 0.01);
    ASSERT_GT(I[1], 0.5);
    // A is taken from the dilute water, so the brine row tests the Davies law independently rather
    // than being fitted to it.
    const double A = -logGamma[0] / davies(I[0]);
    EXPECT_NEAR(A, 0.51, 0.01);  // the Debye-Hueckel A of water at 25 C
    EXPECT_NEAR(logGamma[1], -A * davies(I[1]), 1e-6);
}

// Element moles of a solution (from its dump) plus the phases and kinetic reactants holding it.
struct Inventory {
    // Moles of each element counted across the solution and the solids or gas holding it.
    double ca, mg, c, h, o, na, cl, fe;
};

// Solution totals are read from the dump, and the amounts held outside are added by formula.
// Calcite adds 1 Ca, 1 C and 3 O. Dolomite adds 1 Ca, 1 Mg, 2 C and 6 O. CO2(g) adds 1 C and 2 O.
// H comes from the solution alone.
Inventory inventory(const std::string& dump, double calcite, double dolomite, double co2)
{
    Inventory i{};
    i.ca = dumpValue(dump, "-totals", "Ca") + calcite + dolomite;
    i.mg = dumpValue(dump, "-totals", "Mg") + dolomite;
    i.c = dumpValue(dump, "-totals", "C") + calcite + 2 * dolomite + co2;
    i.o = dumpValue(dump, "SOLUTION_RAW", "-total_o") + 3 * calcite + 6 * dolomite + 2 * co2;
    i.h = dumpValue(dump, "SOLUTION_RAW", "-total_h");
    i.na = dumpValue(dump, "-totals", "Na");
    i.cl = dumpValue(dump, "-totals", "Cl");
    i.fe = dumpValue(dump, "-totals", "Fe");
    return i;
}

TEST_F(Textbook, ReactionsConserveEveryElement)
{
    run("SOLUTION 1\nunits mmol/kgw\npH 6.5\nCa 1\nMg 2\nNa 1\nCl 4\nC 5\nFe 0.02\nDUMP\n-file before.dmp\n"
        "-solution 1\nEND\n");
    // Before the reaction, the outside amounts are the starting ones of the second input: Calcite
    // 0.01, the kinetic Dolomite m of 0.001, and CO2(g) 0.1.
    const Inventory before = inventory(readFile("before.dmp"), 0.01, 0.001, 0.1);
    const Table t = run("RATES\nDolomite\n-start\n10 SAVE 1e-8 * (1 - SR(\"Dolomite\")) * TIME\n-end\n"
                        "EQUILIBRIUM_PHASES 1\nCalcite 0 0.01\nCO2(g) -2 0.1\nKINETICS 1\nDolomite\n-m 0.001\n"
                        "RUN_CELLS\n-cells 1\n-time_step 86400\n"
                        "SELECTED_OUTPUT\n-reset false\n-equilibrium_phases Calcite CO2(g)\n"
                        "-kinetic_reactants Dolomite\nDUMP\n-file after.dmp\n-solution 1\nEND\n");
    // Each reactant must have changed, so conservation is tested with mass moving between phases.
    ASSERT_NE(value(t, 0, "dk_Dolomite"), 0.0);
    ASSERT_NE(value(t, 0, "d_Calcite"), 0.0);
    ASSERT_NE(value(t, 0, "d_CO2(g)"), 0.0);
    const Inventory after = inventory(readFile("after.dmp"), value(t, 0, "Calcite"), value(t, 0, "k_Dolomite"),
                                      value(t, 0, "CO2(g)"));
    // An absolute 1e-12 mol is allowed for every element.
    EXPECT_NEAR(after.ca, before.ca, 1e-12);
    EXPECT_NEAR(after.mg, before.mg, 1e-12);
    EXPECT_NEAR(after.c, before.c, 1e-12);
    EXPECT_NEAR(after.na, before.na, 1e-12);
    EXPECT_NEAR(after.cl, before.cl, 1e-12);
    EXPECT_NEAR(after.fe, before.fe, 1e-12);
    EXPECT_NEAR(after.h, before.h, 1e-12);
    EXPECT_NEAR(after.o, before.o, 1e-12);
}

} // namespace
} // namespace geochem_test
