// The dump round trip: a run and its dump, then the dump included into a fresh engine and a
// zero-length step there give the same table as the same step in the first engine.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace geochem_test {
namespace {

const char* const rates = "RATES 1\nDolomite\n-start\n10 rate = 1e-9 * (1 - SR(\"Dolomite\"))\n"
                          "20 SAVE rate * TIME\n-end\n";

const char* const initial =
    "SOLUTION 1\nunits mol/L\npH 7.2\nCa 0.001\nCl 0.003\nMg 0.0015\nC 0.002\nNa 0.0005\nFe 1e-5\n"
    "Alkalinity 0.002 as HCO3\nEND\n"
    "EQUILIBRIUM_PHASES 1\nCalcite 0 0.1\nKINETICS 1\nDolomite\n-m 0.05\nEND\n"
    "RUN_CELLS\n-cells 1\n-time_step 3600\n"
    "DUMP\n-file reaction0.dmp\n-solution 1\n-equilibrium_phases 1\n-kinetics 1\nEND\n";

const char* const zeroStep =
    "INCLUDE$ reaction0.dmp\nRUN_CELLS\n-cells 1\n-time_step 0\n"
    "SELECTED_OUTPUT\n-reset false\n-pH\n-pe\n-water\n-totals Ca Cl Mg C Fe Na Fe(3)\n-activities H+ CO2\n"
    "-equilibrium_phases Calcite\n-kinetic_reactants Dolomite\n-saturation_indices Calcite Dolomite\nEND\n";

void expectSameTable(const Table& a, const Table& b)
{
    ASSERT_EQ(a.headings, b.headings);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t r = 0; r < a.rows.size(); ++r)
        for (std::size_t c = 0; c < a.headings.size(); ++c)
            EXPECT_NEAR(a.rows[r][c].number, b.rows[r][c].number, 1e-12 * std::fabs(b.rows[r][c].number))
                << a.headings[c];
}

TEST(DumpRoundTrip, IncludedDumpRestoresTheState)
{
    ScratchDir scratch;
    IPhreeqc first;
    loadShippedDatabase(first);
    ASSERT_EQ(runText(first, std::string(rates) + initial), 0) << first.GetErrorString();
    IPhreeqc fresh;
    loadShippedDatabase(fresh);
    ASSERT_EQ(runText(fresh, std::string(rates) + zeroStep), 0) << fresh.GetErrorString();
    const Table restored = selectedOutput(fresh);
    ASSERT_EQ(runText(first, zeroStep), 0) << first.GetErrorString();
    const Table original = selectedOutput(first);
    ASSERT_EQ(original.rows.size(), 1u);
    EXPECT_GT(value(original, 0, "Fe(3)(mol/kgw)"), 0.0);
    expectSameTable(restored, original);
}

// The plug-in's order: the kinetics listed before the solution in DUMP; the file holds the blocks
// in a fixed order and a second dump replaces the first.
TEST(DumpRoundTrip, DumpIsRewrittenEachRun)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string(rates) + initial), 0) << engine.GetErrorString();
    const std::string once = readFile("reaction0.dmp");
    ASSERT_EQ(runText(engine, "INCLUDE$ reaction0.dmp\nRUN_CELLS\n-cells 1\n-time_step 3600\n"
                              "DUMP\n-file reaction0.dmp\n-append false\n-kinetics 1\n-solution 1\n"
                              "-equilibrium_phases 1\nEND\n"),
              0)
        << engine.GetErrorString();
    const std::string twice = readFile("reaction0.dmp");
    EXPECT_NE(once, twice);
    EXPECT_LT(twice.find("SOLUTION_RAW"), twice.find("EQUILIBRIUM_PHASES_RAW"));
    EXPECT_LT(twice.find("EQUILIBRIUM_PHASES_RAW"), twice.find("KINETICS_RAW"));
    EXPECT_EQ(twice.find("SOLUTION_RAW", 1), std::string::npos);
}

// The files are rewritten in place: whatever a file held before, longer, as long or shorter,
// the run leaves exactly its own text in it.
TEST(DumpRoundTrip, RewrittenFileHoldsExactlyTheNewText)
{
    ScratchDir scratch;
    const std::string run = std::string(rates) + initial + zeroStep;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, run), 0) << engine.GetErrorString();
    const std::string dump = readFile("reaction0.dmp");
    ASSERT_GT(dump.size(), 100u);
    const std::vector<std::string> before = {dump + std::string(5000, 'x'), std::string(dump.size(), 'x'), "x", ""};
    for (const std::string& old : before) {
        SCOPED_TRACE(old.size());
        std::ofstream(scratch.path() + "/reaction0.dmp", std::ios::binary | std::ios::trunc) << old;
        IPhreeqc again;
        loadShippedDatabase(again);
        ASSERT_EQ(runText(again, run), 0) << again.GetErrorString();
        EXPECT_EQ(readFile("reaction0.dmp"), dump);
    }
}

// A step that includes its node's dump and writes the next one over it: the file ends up
// holding exactly the new dump, whatever the included file held beyond it.
TEST(DumpRoundTrip, IncludedDumpIsWrittenOverWithExactlyTheNewOne)
{
    ScratchDir scratch;
    const std::string step = "INCLUDE$ reaction0.dmp\nRUN_CELLS\n-cells 1\n-time_step 3600\n"
                             "DUMP\n-file reaction0.dmp\n-solution 1\n-equilibrium_phases 1\n-kinetics 1\nEND\n";
    IPhreeqc first;
    loadShippedDatabase(first);
    ASSERT_EQ(runText(first, std::string(rates) + initial), 0) << first.GetErrorString();
    const std::string dump = readFile("reaction0.dmp");
    // The step in a fresh engine, from the file holding held; the file after it.
    auto stepOver = [&](const std::string& held) {
        std::ofstream(scratch.path() + "/reaction0.dmp", std::ios::binary | std::ios::trunc) << held;
        IPhreeqc engine;
        loadShippedDatabase(engine);
        EXPECT_EQ(runText(engine, std::string(rates) + step), 0) << engine.GetErrorString();
        return readFile("reaction0.dmp");
    };
    const std::string written = stepOver(dump);
    EXPECT_NE(written, dump);
    EXPECT_EQ(stepOver(dump + "# " + std::string(5000, 'x') + "\n"), written);
}

// A dump the engine wrote, included again unchanged, is taken without reading its text: a step from
// it gives, to the last digit, the table and the dump that the same step gives from a copy of the
// file, which the engine reads.
TEST(DumpRoundTrip, OwnDumpTakenBackGivesWhatReadingItGives)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string(rates) + initial), 0) << engine.GetErrorString();
    std::ofstream("copy.dmp", std::ios::binary) << readFile("reaction0.dmp");
    const auto step = [&](const std::string& from, const std::string& to) {
        const std::string input =
            "INCLUDE$ " + from +
            "\nSOLUTION_MODIFY 1\n-totals\nMg 0.002\nRUN_CELLS\n-cells 1\n-time_step 3600\n"
            "SELECTED_OUTPUT\n-reset false\n-pH\n-pe\n-water\n-totals Ca Cl Mg C Fe Na Fe(3)\n-activities H+ CO2\n"
            "-equilibrium_phases Calcite\n-kinetic_reactants Dolomite\n-saturation_indices Calcite Dolomite\n"
            "DUMP\n-file " + to + "\n-solution 1\n-equilibrium_phases 1\n-kinetics 1\nEND\n";
        EXPECT_EQ(runText(engine, input), 0) << engine.GetErrorString();
        return std::make_pair(selectedOutput(engine), readFile(to));
    };
    const auto read = step("copy.dmp", "read.dmp");
    const auto taken = step("reaction0.dmp", "taken.dmp");
    EXPECT_EQ(taken.second, read.second);
    ASSERT_EQ(taken.first.headings, read.first.headings);
    ASSERT_EQ(taken.first.rows.size(), 1u);
    ASSERT_EQ(read.first.rows.size(), 1u);
    for (std::size_t c = 0; c < read.first.headings.size(); ++c)
        EXPECT_EQ(taken.first.rows[0][c].number, read.first.rows[0][c].number) << read.first.headings[c];
}

// Lines after the include that are no keyword belong to the dump's last block: the engine's own
// dump is then read as any file is.
TEST(DumpRoundTrip, OwnDumpFollowedByLinesOfItsLastBlockIsRead)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string(rates) + initial), 0) << engine.GetErrorString();
    std::ofstream("copy.dmp", std::ios::binary) << readFile("reaction0.dmp");
    const auto step = [&](const std::string& from) {
        EXPECT_EQ(runText(engine, "INCLUDE$ " + from + "\n-moles 5\nDUMP\n-file out.dmp\n-kinetics 1\nEND\n"), 0)
            << engine.GetErrorString();
        return readFile("out.dmp");
    };
    const std::string read = step("copy.dmp");
    EXPECT_NE(read.find("-moles 5\n"), std::string::npos) << read;
    EXPECT_EQ(step("reaction0.dmp"), read);
}

} // namespace
} // namespace geochem_test
