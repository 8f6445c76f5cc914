// Which phases end in contact does not depend on where the solve starts: a calcite that the
// solution oversaturates at the start may still end dissolving once the other phases have
// reacted, and one that starts undersaturated may end precipitating. Every phase ends either at
// its target saturation or held on the side its limits allow.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace geochem_test {
namespace {

struct ContactCase {
    const char* name;
    const char* solution;  // body of SOLUTION 1
    const char* calcite;   // Calcite line of EQUILIBRIUM_PHASES 1
    bool dissolveOnly;     // set by EQUILIBRIUM_PHASES_MODIFY in the same input
    const char* gas;       // "" or the CO2(g) line
    int startSide;         // sign of the calcite SI of the solution before the reaction
    int change;            // sign of d_Calcite, the moles gained (negative: dissolved)
};

const ContactCase contactCases[] = {
    // CO2 pressure acidifies an oversaturated water: the dissolve-only calcite dissolves.
    {"oversaturated, dissolves under CO2", "pH 9.3\nCa 3\nC 3\nNa 3\nCl 3\n", "Calcite 0 1\n", true,
     "CO2(g) -0.5 10\n", 1, -1},
    // The same without gas: dissolve-only keeps it from precipitating.
    {"oversaturated, held", "pH 9.3\nCa 3\nC 3\nNa 3\nCl 3\n", "Calcite 0 1\n", true, "", 1, 0},
    // None present and CO2 degassing raises the pH: it precipitates.
    {"undersaturated, precipitates on degassing", "pH 6.3\nCa 3\nC 8\nNa 1\nCl 1\n", "Calcite 0 0\n", false,
     "CO2(g) -3.5 10\n", -1, 1},
    // Present and oversaturated with no limits: it precipitates.
    {"oversaturated, precipitates", "pH 9.3\nCa 3\nC 3\nNa 3\nCl 3\n", "Calcite 0 1\n", false, "", 1, 1},
};

int sign(double x, double tolerance)
{
    return x > tolerance ? 1 : x < -tolerance ? -1 : 0;
}

TEST(PhaseContact, EndIsConsistentWhateverTheStart)
{
    for (const ContactCase& c : contactCases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        IPhreeqc engine;
        loadShippedDatabase(engine);
        const std::string input = std::string("SELECTED_OUTPUT\n-reset false\n-saturation_indices Calcite\n"
                                              "-equilibrium_phases Calcite\nSOLUTION 1\nunits mmol/kgw\n") +
                                  c.solution + "EQUILIBRIUM_PHASES 1\n" + c.calcite + c.gas +
                                  (c.dissolveOnly ? "EQUILIBRIUM_PHASES_MODIFY 1\n-component Calcite\n-dissolve_only 1\n" : "") +
                                  "END\n";
        ASSERT_EQ(runText(engine, input), 0) << engine.GetErrorString();
        const Table t = selectedOutput(engine);
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_EQ(sign(value(t, 0, "si_Calcite"), 0.05), c.startSide) << value(t, 0, "si_Calcite");
        const double change = value(t, 1, "d_Calcite");
        const double si = value(t, 1, "si_Calcite");
        EXPECT_EQ(sign(change, 1e-9), c.change) << change;
        if (c.change != 0)
            EXPECT_NEAR(si, 0.0, 1e-8);
        else
            EXPECT_GT(si, 0.0);
    }
}

} // namespace
} // namespace geochem_test
