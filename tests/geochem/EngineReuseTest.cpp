// What an engine keeps between runs never shows in a result: a node's steps run one after the
// other in one engine, while its temperature, its elements and its reactions change, give the
// tables that the same steps give in fresh engines restored from the same dumps.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace geochem_test {
namespace {

const char* const rates = "RATES 1\nCalcite\n-start\n10 rate = 1e-8 * (1 - SR(\"Calcite\"))\n"
                          "20 SAVE rate * TIME\n-end\nDolomite\n-start\n"
                          "10 rate = 3e-9 * (1 - SR(\"Dolomite\"))\n20 SAVE rate * TIME\n-end\n";

const char* const initial =
    "SOLUTION 1\nunits mol/L\npH 7.6\nCa 0.001\nCl 0.002\nMg 0.0005\nC 0.002\nNa 0.0005\nFe 2e-5\n"
    "EQUILIBRIUM_PHASES 1\nCalcite 0 1\nDolomite 0 0\nKINETICS 1\nDolomite\n-m 0.02\nEND\n"
    "RUN_CELLS\n-cells 1\n-time_step 0\n"
    "DUMP\n-file node.dmp\n-solution 1\n-equilibrium_phases 1\n-kinetics 1\nEND\n";

struct Step {
    const char* name;
    const char* temp;
    const char* fe; // total of Fe sent with the step
    const char* mg;
    const char* timeStep;
};

// Alternating conditions: the temperature, whether Fe is present and the step length change.
const std::vector<Step>& steps()
{
    static const std::vector<Step> list = {
        {"warm", "30", "2e-5", "0.0005", "600"},      {"warm without Fe", "30", "0", "0.0005", "600"},
        {"cool without Fe", "15", "0", "0.0008", "600"}, {"cool with Fe", "15", "3e-5", "0.0008", "3600"},
        {"back at 25", "25", "2e-5", "0.0005", "600"},   {"no time", "25", "2e-5", "0.0005", "0"},
    };
    return list;
}

std::string stepInput(const Step& s, const std::string& dump)
{
    return "INCLUDE$ " + dump + "\nSOLUTION_MODIFY 1\n-temp " + s.temp + "\n-totals\nFe " + s.fe + "\nMg " + s.mg +
           "\nRUN_CELLS\n-cells 1\n-time_step " + s.timeStep +
           "\nSELECTED_OUTPUT\n-reset false\n-pH\n-pe\n-water\n-totals Ca Mg C Fe Fe(3)\n-activities H+ CO2\n"
           "-equilibrium_phases Calcite Dolomite\n-kinetic_reactants Dolomite\n"
           "-saturation_indices Calcite Dolomite\nDUMP\n-file " +
           dump + "\n-solution 1\n-equilibrium_phases 1\n-kinetics 1\nEND\n";
}

TEST(EngineReuse, StepsThroughOneEngineMatchFreshEngines)
{
    ScratchDir scratch;
    IPhreeqc node;
    loadShippedDatabase(node);
    ASSERT_EQ(runText(node, std::string(rates) + initial), 0) << node.GetErrorString();
    for (const Step& s : steps()) {
        SCOPED_TRACE(s.name);
        std::ofstream("fresh.dmp", std::ios::binary) << readFile("node.dmp");
        IPhreeqc fresh;
        loadShippedDatabase(fresh);
        ASSERT_EQ(runText(fresh, std::string(rates) + "END\n" + stepInput(s, "fresh.dmp")), 0)
            << fresh.GetErrorString();
        ASSERT_EQ(runText(node, stepInput(s, "node.dmp")), 0) << node.GetErrorString();
        const Table expected = selectedOutput(fresh);
        const Table got = selectedOutput(node);
        ASSERT_EQ(got.headings, expected.headings);
        ASSERT_EQ(got.rows.size(), 1u);
        ASSERT_EQ(expected.rows.size(), 1u);
        for (std::size_t c = 0; c < got.headings.size(); ++c)
            EXPECT_NEAR(got.rows[0][c].number, expected.rows[0][c].number,
                        1e-9 * std::fabs(expected.rows[0][c].number) + 1e-14)
                << got.headings[c];
    }
}

} // namespace
} // namespace geochem_test
