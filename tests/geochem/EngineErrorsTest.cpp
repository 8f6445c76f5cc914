// Errors: bad input, missing files, a missing database and bad cell requests are reported with a
// count and a text; nothing crashes and a failed run leaves the state and the files as they were.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>

namespace geochem_test {
namespace {

// One case of bad input: name becomes the suffix of the test's name and what PrintTo shows, input
// is a whole run's text, and message is a piece the error string must contain.
struct BadInput {
    const char* name;
    const char* input;
    const char* message;
};

// Each name must be unique and made only of letters, digits and underscores, because GoogleTest
// builds the test names from it.
const BadInput badInputs[] = {
    {"UnknownElement", "SOLUTION 1\nXx 1\nEND\n", "ERROR: Could not find element in database, Xx."},
    {"UnknownPhase", "SOLUTION 1\nEQUILIBRIUM_PHASES 1\nGypsum 0 1\nEND\n", "ERROR: Phase not found in database, Gypsum."},
    {"MissingIncludeFile", "INCLUDE$ nothere.dmp\nEND\n", "***********  Could not open include file nothere.dmp."},
    {"IncludeWithoutBlank", "INCLUDE$reaction0.dmp\nEND\n", "ERROR: Unknown input, no keyword has been specified"},
    {"UnsupportedKeyword", "EXCHANGE 1\nX 0.1\nEND\n", "ERROR: Keyword EXCHANGE is not supported by this engine."},
    {"UnknownOption", "SOLUTION 1\n-colour blue\nEND\n", "ERROR: Unknown input in SOLUTION keyword: -colour blue"},
    {"MissingRate", "SOLUTION 1\nKINETICS 1\nCalcite\n-m 1\nEND\n", "ERROR: Rate not found for Calcite"},
    {"BadRateProgram", "RATES\nCalcite\n-start\n10 SAVE (1\n-end\nSOLUTION 1\nKINETICS 1\nCalcite\n-m 1\nEND\n",
     "ERROR: Rate Calcite: Expected )"},
    {"ModifyOfMissingSolution", "SOLUTION_MODIFY 7\n-totals\nCa 1\nEND\n", "ERROR: Solution 7 not found for SOLUTION_MODIFY."},
    {"NonFiniteTotal", "SOLUTION 1\nEND\nSOLUTION_MODIFY 1\n-totals\nCa nan\nEND\n",
     "ERROR: Unknown input in SOLUTION_MODIFY keyword: Ca nan"},
    // "nan" and "inf" are no values, wherever they stand.
    {"PhNotFinite", "SOLUTION 1\npH nan\nEND\n", "ERROR: Unknown input in SOLUTION keyword: pH nan"},
    {"TotalNotFinite", "SOLUTION 1\nCa nan\nEND\n", "ERROR: Unknown input in SOLUTION keyword: Ca nan"},
    {"TemperatureNotFinite", "SOLUTION 1\ntemp inf\nEND\n", "ERROR: Unknown input in SOLUTION keyword: temp inf"},
    {"PhaseAmountNotFinite", "SOLUTION 1\nEQUILIBRIUM_PHASES 1\nCalcite 0 -inf\nEND\n",
     "ERROR: Unknown input in EQUILIBRIUM_PHASES keyword: Calcite 0 -inf"},
    {"NoConvergence", "SOLUTION 1\nunits mol/kgw\nNa 1e30\nCl 1e30\nEND\n", "ERROR: Model failed to converge"},
};

// Makes a failing case print under its name instead of as the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.name;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreReportedWithACountAndAText)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    // runText gives the run's error count, so any count of one or more passes.
    EXPECT_GE(runText(engine, GetParam().input), 1);
    // The message is matched with find, so the engine may add text before or after it.
    EXPECT_NE(std::string(engine.GetErrorString()).find(GetParam().message), std::string::npos)
        << engine.GetErrorString();
    // A failed run must leave no selected output rows behind.
    EXPECT_EQ(engine.GetSelectedOutputRowCount(), 0);
    // The failed input must not be run again: this line starts a fresh input, and the run must
    // then succeed with an empty error string.
    engine.AccumulateLine("SOLUTION 1"); // the next line after a run starts a fresh input
    EXPECT_EQ(engine.RunAccumulated(), 0) << engine.GetErrorString();
    EXPECT_STREQ(engine.GetErrorString(), "");
}

INSTANTIATE_TEST_SUITE_P(Engine, BadInputs, ::testing::ValuesIn(badInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST(EngineErrors, FailedRunLeavesStateAndFilesAsTheyWere)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    // One input is used by all three runs: a one-cell run, Ca and Cl totals with pH, and a dump of
    // solution 1 to state.dmp.
    const std::string print = "RUN_CELLS\n-cells 1\nSELECTED_OUTPUT\n-reset false\n-totals Ca Cl\n-pH\n"
                              "DUMP\n-file state.dmp\n-solution 1\nEND\n";
    ASSERT_EQ(runText(engine, "SOLUTION 1\nCa 1\nCl 2\nEND\n" + print), 0) << engine.GetErrorString();
    const Table before = selectedOutput(engine);
    const std::string dump = readFile("state.dmp");
    // The bad solution 2 comes after the SOLUTION_MODIFY and the DUMP, yet the whole run must
    // fail. The dump written before this run must stay byte for byte, and the Ca change must not
    // stick.
    EXPECT_GE(runText(engine, "SOLUTION_MODIFY 1\n-totals\nCa 0.5\n" + print + "SOLUTION 2\nXx 1\nEND\n"), 1);
    EXPECT_EQ(readFile("state.dmp"), dump);
    // Runs the same input again on the state the failed run left, so its calcium must equal the
    // first run's.
    ASSERT_EQ(runText(engine, print), 0) << engine.GetErrorString();
    EXPECT_EQ(value(selectedOutput(engine), 0, "Ca(mol/kgw)"), value(before, 0, "Ca(mol/kgw)"));
}

TEST(EngineErrors, UnreadableDatabase)
{
    ScratchDir scratch;
    IPhreeqc engine;
    // A missing database gives an error count of 1 and an exact message that ends in a newline.
    EXPECT_EQ(engine.LoadDatabase("no-such.dat"), 1);
    EXPECT_STREQ(engine.GetErrorString(), "ERROR: Could not open database file, no-such.dat.\n");
    // With no database loaded, any later run fails with a count of 1.
    EXPECT_EQ(runText(engine, "SOLUTION 1\nEND\n"), 1);
    EXPECT_STREQ(engine.GetErrorString(), "ERROR: No database is loaded.\n");
}

TEST(EngineErrors, BadDatabaseLine)
{
    ScratchDir scratch;
    {
        std::ofstream db("bad.dat");
        db << "SOLUTION_MASTER_SPECIES\nCa Ca+2 zero Ca 40.08\n";
    }
    IPhreeqc engine;
    EXPECT_EQ(engine.LoadDatabase("bad.dat"), 1);
    EXPECT_NE(std::string(engine.GetErrorString()).find("Could not read master species"), std::string::npos);
}

TEST(SelectedOutputCells, ReportTypesAndBadIndices)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    // With one column and one data row, row 0 holds the heading and row 1 the value.
    ASSERT_EQ(runText(engine, "SELECTED_OUTPUT\n-reset false\n-totals Ca\nSOLUTION 1\nCa 1\nEND\n"), 0);
    VAR v;
    VarInit(&v);
    EXPECT_EQ(engine.GetSelectedOutputValue(0, 0, &v), VR_OK);
    EXPECT_EQ(v.type, TT_STRING);
    EXPECT_STREQ(v.sVal, "Ca(mol/kgw)");
    EXPECT_EQ(engine.GetSelectedOutputValue(1, 0, &v), VR_OK);
    EXPECT_EQ(v.type, TT_DOUBLE);
    // A row past the end gives VR_INVALIDROW and also marks v as TT_ERROR.
    EXPECT_EQ(engine.GetSelectedOutputValue(2, 0, &v), VR_INVALIDROW);
    EXPECT_EQ(v.type, TT_ERROR);
    // Column 1 is past the single Ca column.
    EXPECT_EQ(engine.GetSelectedOutputValue(1, 1, &v), VR_INVALIDCOL);
    EXPECT_EQ(engine.GetSelectedOutputValue(-1, 0, &v), VR_INVALIDROW);
    // A null VAR pointer gives VR_INVALIDARG.
    EXPECT_EQ(engine.GetSelectedOutputValue(0, 0, nullptr), VR_INVALIDARG);
    EXPECT_EQ(VarClear(&v), VR_OK);
    EXPECT_EQ(v.type, TT_EMPTY);
}

} // namespace
} // namespace geochem_test
