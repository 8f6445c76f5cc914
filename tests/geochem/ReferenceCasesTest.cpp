// Agreement with the reference engine on the cases in cases/ (inputs and selected output of
// PHREEQC 3 on its phreeqc.dat), run with the shipped database and, where it is available
// beside the repository, with that full database too.
//
// Tolerances checked (the agreement figures):
//   totals and molalities "(mol/kgw)"      1e-4 relative
//   la_, si_ and pH                         0.002 absolute
//   kinetic moles k_ and changes dk_        1e-3 relative (+1e-12 mol)
//   equilibrium-phase moles and changes d_  1e-4 relative + 1e-8 mol
//   mu 1e-3 relative, mass_H2O 1e-4 relative; pe only where a redox couple fixes it.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace geochem_test {
namespace {

struct ReferenceCase {
    const char* dir;
    std::vector<const char*> runs;      // input stems, run in this order through one engine
    std::set<std::string> ignored;      // columns without a defined reference value
    std::set<std::string> notInShipped; // columns of phases the shipped database does not hold
};

const std::vector<ReferenceCase>& referenceCases()
{
    static const std::vector<ReferenceCase> cases = {
        {"01-pure-water", {"input"}, {}, {}},
        {"02-calcite-closed", {"input"}, {"pe"}, {}},
        {"03-calcite-co2-open", {"input"}, {"pe"}, {}},
        {"04-calcite-dolomite-mgcl", {"input"}, {"pe"}, {}},
        {"05-iron-speciation", {"input"}, {}, {"si_Siderite", "si_Fe(OH)3(a)", "si_Goethite"}},
        {"06-node-equilibrium", {"1-ic", "2-step"}, {}, {}},
        {"07-node-kinetics", {"1-ic", "2-step"}, {}, {}},
        {"08-node-mixed", {"1-ic", "2-step"}, {}, {}},
        {"09-node-alkalinity", {"1-ic", "2-step"}, {}, {}},
        {"10-node-kinetics-iphreeqc-30C", {"1-ic", "2-step"}, {}, {}},
        {"11-node-iron-redox", {"1-ic", "2-step"}, {}, {}},
        {"12-boundary-solution", {"input"}, {}, {}},
        {"13-two-nodes-one-engine", {"1-ic-node0", "2-ic-node1", "3-step-node0", "4-step-node1"}, {}, {}},
        {"14-boundary-then-node", {"1-bc", "2-ic", "3-step"}, {}, {}},
    };
    return cases;
}

struct Tolerance {
    double absolute;
    double relative;
};

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

Tolerance toleranceOf(const std::string& heading)
{
    const std::string unit = "(mol/kgw)";
    if (heading.size() > unit.size() && heading.compare(heading.size() - unit.size(), unit.size(), unit) == 0)
        return {0, 1e-4};
    if (startsWith(heading, "la_") || startsWith(heading, "si_") || heading == "pH" || heading == "pe")
        return {0.002, 0};
    if (startsWith(heading, "k_") || startsWith(heading, "dk_"))
        return {1e-12, 1e-3};
    if (heading == "mu")
        return {0, 1e-3};
    if (heading == "mass_H2O")
        return {0, 1e-4};
    return {1e-8, 1e-4}; // equilibrium-phase moles and their changes
}

void expectAgreement(const Table& actual, const Table& expected, const std::set<std::string>& skip,
                     const std::string& where)
{
    ASSERT_EQ(actual.headings, expected.headings) << where;
    ASSERT_EQ(actual.rows.size(), expected.rows.size()) << where;
    for (std::size_t r = 0; r < expected.rows.size(); ++r)
        for (std::size_t c = 0; c < expected.headings.size(); ++c) {
            const std::string& heading = expected.headings[c];
            const TableCell& want = expected.rows[r][c];
            const TableCell& got = actual.rows[r][c];
            const std::string at = where + " row " + std::to_string(r + 1) + " " + heading;
            if (want.kind == TableCell::Kind::Empty) {
                EXPECT_EQ(got.kind, TableCell::Kind::Empty) << at;
                continue;
            }
            ASSERT_EQ(got.kind, TableCell::Kind::Number) << at;
            if (skip.count(heading))
                continue;
            if (want.number <= -999) { // absent species or phase
                EXPECT_LE(got.number, -999) << at;
                continue;
            }
            const Tolerance t = toleranceOf(heading);
            EXPECT_NEAR(got.number, want.number, t.absolute + t.relative * std::fabs(want.number)) << at;
        }
}

std::string expectedName(const std::string& stem)
{
    return stem == "input" ? "expected.tsv" : stem + ".expected.tsv";
}

void runCase(const ReferenceCase& c, const std::string& database, bool shipped)
{
    const std::string dir = std::string(GEOCHEM_CASES_DIR) + "/" + c.dir + "/";
    ScratchDir scratch;
    IPhreeqc engine;
    ASSERT_EQ(engine.LoadDatabase(database.c_str()), 0) << engine.GetErrorString();
    std::set<std::string> skip = c.ignored;
    if (shipped)
        skip.insert(c.notInShipped.begin(), c.notInShipped.end());
    for (const char* stem : c.runs) {
        engine.SetSelectedOutputFileOn(true);
        engine.SetDumpFileOn(true);
        ASSERT_EQ(runFile(engine, dir + stem + ".pqi"), 0) << stem << ": " << engine.GetErrorString();
        expectAgreement(selectedOutput(engine), readTsv(dir + expectedName(stem)), skip,
                        std::string(c.dir) + " " + stem);
        engine.ClearAccumulatedLines();
    }
}

void PrintTo(const ReferenceCase& c, std::ostream* os)
{
    *os << c.dir;
}

class ReferenceCases : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceCases, ShippedDatabaseAgrees)
{
    runCase(GetParam(), KAVRA_GEOCHEM_DATABASE, true);
}

TEST_P(ReferenceCases, FullPhreeqcFormatDatabaseAgrees)
{
    if (!std::filesystem::exists(GEOCHEM_REFERENCE_DATABASE))
        GTEST_SKIP() << "reference database not found: " << GEOCHEM_REFERENCE_DATABASE;
    runCase(GetParam(), GEOCHEM_REFERENCE_DATABASE, false);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceCases, ::testing::ValuesIn(referenceCases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                             std::string name;
                             for (const char* p = info.param.dir; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return "Case" + name;
                         });

class SelectedOutputFiles : public ::testing::Test {
protected:
    void SetUp() override { loadShippedDatabase(engine); }

    void runInputs(const std::string& dir, const std::vector<std::string>& stems)
    {
        for (const std::string& stem : stems)
            ASSERT_EQ(runFile(engine, caseDir(dir) + stem + ".pqi"), 0) << stem << ": " << engine.GetErrorString();
    }

    static std::string caseDir(const std::string& dir) { return std::string(GEOCHEM_CASES_DIR) + "/" + dir + "/"; }

    ScratchDir scratch;
    IPhreeqc engine;
};

// The files a run leaves: a carried-over definition writes its first row into the file it names
// (the previous node's), and each file starts anew in each run.
TEST_F(SelectedOutputFiles, FollowTheActiveDefinition)
{
    runInputs("13-two-nodes-one-engine", {"1-ic-node0", "2-ic-node1"});
    auto lineCount = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    EXPECT_EQ(lineCount(readFile("calcite0.sel")), 2); // headings and the initial solution of node 1
    EXPECT_EQ(lineCount(readFile("calcite1.sel")), 2);
}

// The file form of the selected output: headings and numbers right-aligned in 12 characters,
// each followed by a tab; compared with the reference engine's file.
TEST_F(SelectedOutputFiles, MatchTheReferenceLayout)
{
    runInputs("06-node-equilibrium", {"1-ic"});
    const std::string ours = readFile("calcite0.sel");
    const std::string reference = readFile(caseDir("06-node-equilibrium") + "1-ic.calcite0.sel");
    const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n') + 1); };
    EXPECT_EQ(firstLine(ours), firstLine(reference));
    ASSERT_EQ(ours.size(), reference.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == '\t' || ours[i] == '\n') {
            EXPECT_EQ(reference[i], ours[i]) << "field separator at " << i;
        }
    }
}

} // namespace
} // namespace geochem_test
