// What an engine behind the IPhreeqc API refuses and takes, with its messages. The same table runs
// on the built-in engine and, in a build with -DIPHREEQC_ROOT, on the real IPhreeqc, so that the
// two refuse the same inputs in the same words.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

namespace geochem_test {
namespace {

const char* const solution = "SOLUTION 1\nunits mmol/kgw\nCa 1\nMg 0.5\nNa 1\nCl 3\nC 1\nEND\n";
const char* const runCell = "RUN_CELLS\n-cells 1\nEND\n";
const char* const inputErrors = "ERROR: Calculations terminating due to input errors.";

struct Refusal {
    const char* name;
    std::string input;  // run after the solution above
    std::string errors; // the ERROR lines, one per line; "" when the engine takes the input
    const char* warning;
    bool anyText;       // the engines refuse it in words of their own
};

std::string modify(const std::string& totals)
{
    return "SOLUTION_MODIFY 1\n-totals\n" + totals + "END\n" + runCell;
}

// A kinetic calcite with the rate program given, run over 10 s.
std::string rate(const std::string& program)
{
    return "RATES\nCalcite\n-start\n" + program + "-end\nKINETICS 1\nCalcite\n-m 1\nEND\n" +
           "RUN_CELLS\n-cells 1\n-time_step 10\nEND\n";
}

const std::string negative = "ERROR: Negative concentration in solution 1. Stopping calculation.";
const std::string indexList = std::string("ERROR: Expected single number or range of numbers.\n") + inputErrors;

const Refusal refusals[] = {
    // A total below zero stops the reaction; the first element by name is named.
    {"NegativeTotal", modify("Mg -1e-09\n"), negative,
     "WARNING: Negative moles in solution 1 for Mg, -1.000000e-09. Recovering...", false},
    {"FirstNegativeByName", modify("Na -2e-09\nCl -1e-09\nC 1e-3\n"), negative,
     "WARNING: Negative moles in solution 1 for Cl, -1.000000e-09. Recovering...", false},
    {"TotalWithinMinimumIsZero", modify("Mg -1e-26\n"), "", "", false},
    {"NegativeTotalLaterRaised", "SOLUTION_MODIFY 1\n-totals\nMg -1e-09\nEND\n" + modify("Mg 1e-4\n"), "", "", false},
    // A phase that holds the element covers what it can of a total below zero.
    {"CoveredByAPhase", "SOLUTION_MODIFY 1\n-totals\nCa -1e-05\nEQUILIBRIUM_PHASES 1\nCalcite 0 1e-3\nEND\n" +
                            std::string(runCell), "", "", false},
    {"BeyondThePhase", "SOLUTION_MODIFY 1\n-totals\nCa -1e-02\nEQUILIBRIUM_PHASES 1\nCalcite 0 1e-3\nEND\n" +
                           std::string(runCell), negative,
     "WARNING: Negative moles in solution 1 for Ca, -9.000000e-03. Recovering...", false},
    {"PrecipitateOnlyCoversNothing", "SOLUTION_MODIFY 1\n-totals\nCa -1e-05\nEQUILIBRIUM_PHASES 1\nCalcite 0 1e-3\n"
                                     "EQUILIBRIUM_PHASES_MODIFY 1\n-component Calcite\n-precipitate_only 1\nEND\n" +
                                         std::string(runCell), negative,
     "WARNING: Negative moles in solution 1 for Ca, -1.000000e-05. Recovering...", false},
    // Lists of cells and entities.
    {"CellsNotANumber", "RUN_CELLS\n-cells abc\nEND\n", indexList, "", false},
    {"CellsEndingInAWord", "RUN_CELLS\n-cells 1 nan\nEND\n", indexList, "", false},
    {"DumpListNotANumber", "DUMP\n-file x.dmp\n-solution 1 abc\nEND\n", indexList, "", false},
    {"EmptyCellList", "RUN_CELLS\n-cells\nEND\n", "", "", false},
    // The value of a _MODIFY option.
    {"ModifySwitchWithoutValue",
     "EQUILIBRIUM_PHASES 1\nCalcite 0 1\nEQUILIBRIUM_PHASES_MODIFY 1\n-component Calcite\n-dissolve_only\nEND\n",
     std::string("ERROR: Expected boolean value for dissolve_only.\n") + inputErrors, "", false},
    {"ModifySwitchAsAWord",
     "EQUILIBRIUM_PHASES 1\nCalcite 0 1\nEQUILIBRIUM_PHASES_MODIFY 1\n-component Calcite\n-precipitate_only true\n"
     "END\n",
     std::string("ERROR: Expected boolean value for precipitate_only.\n") + inputErrors, "", false},
    {"ModifyMolesNotANumber",
     "EQUILIBRIUM_PHASES 1\nCalcite 0 1\nEQUILIBRIUM_PHASES_MODIFY 1\n-component Calcite\n-moles nan\nEND\n",
     std::string("ERROR: Expected numeric value for moles.\n") + inputErrors, "", false},
    {"ModifyKineticAmountNotANumber",
     "RATES\nCalcite\n-start\n10 SAVE 0\n-end\nKINETICS 1\nCalcite\n-m 1\nKINETICS_MODIFY 1\n-component Calcite\n"
     "-m abc\nEND\n",
     std::string("ERROR: Expected numeric value for m.\n") + inputErrors, "", false},
    // A missing include file.
    {"MissingInclude", "INCLUDE$ nothere.dmp\nEND\n",
     "***********  Could not open include file nothere.dmp.\n"
     "             Please, write the full path to this file. ***********", "", false},
    // Refused by both, each in words of its own: the real engine's text is that of wherever the
    // value ends up (the built-in engine refuses every value that is not finite, see BadInputs).
    {"TotalNotFinite", "SOLUTION 2\nCa inf\nCl 2\nEQUILIBRIUM_PHASES 2\nCalcite 0 1\nEND\n", "", "", true},
    {"PhaseAmountNotFinite", "EQUILIBRIUM_PHASES 1\nCalcite 0 inf\nEND\n" + std::string(runCell), "", "", true},
    {"RateLineWithoutNumber", rate("abc R = 8.3144\n10 SAVE 0\n"), "", "", true},
    {"RateLineNumberOutOfRange", rate("1e30 R = 8.3144\n10 SAVE 0\n"), "", "", true},
    {"NegativeToAFractionalPower", rate("10 SAVE 1e-9 * (-1) ^ 0.5\n"), "", "", true},
    {"DissolveOnlyOutsideModify", "EQUILIBRIUM_PHASES 1\nCalcite 0 1\n-dissolve_only 1\nEND\n", "", "", true},
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

// The non-empty lines of an engine's text.
std::string lines(const std::string& text)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (!line.empty())
            out += (out.empty() ? "" : "\n") + line;
    return out;
}

class Refusals : public ::testing::TestWithParam<std::tuple<Refusal, const char*>> {};

TEST_P(Refusals, AreTheSameOnEveryEngine)
{
    const Refusal& c = std::get<0>(GetParam());
    const std::string database = std::get<1>(GetParam());
    if (!std::ifstream(database))
        GTEST_SKIP() << database << " is not there";
    ScratchDir scratch;
    IPhreeqc engine;
    ASSERT_EQ(engine.LoadDatabase(database.c_str()), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, solution), 0) << engine.GetErrorString();
    const int errors = runText(engine, c.input);
    const std::string errorText = engine.GetErrorString();
    if (c.anyText) {
        EXPECT_GT(errors, 0);
    } else if (c.errors.empty()) {
        EXPECT_EQ(errors, 0) << errorText;
    } else {
        EXPECT_GT(errors, 0);
        EXPECT_EQ(lines(errorText), c.errors);
    }
    const std::string warnings = engine.GetWarningString();
    if (*c.warning) {
        EXPECT_NE(warnings.find(std::string(c.warning) + "\n"), std::string::npos) << warnings;
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, Refusals,
                         ::testing::Combine(::testing::ValuesIn(refusals),
                                            ::testing::Values(KAVRA_GEOCHEM_DATABASE, GEOCHEM_REFERENCE_DATABASE)),
                         [](const ::testing::TestParamInfo<Refusals::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (info.index % 2 == 0 ? "_shipped" : "_reference");
                         });

// A negative total in an initial solution is taken as none of the element.
TEST(Refusals, ANegativeInitialTotalHoldsNone)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, "SELECTED_OUTPUT\n-reset false\n-totals Ca Cl\nSOLUTION 2\nunits mmol/kgw\nCa -1\n"
                              "Cl 3\nEND\n"),
              0)
        << engine.GetErrorString();
    const Table t = selectedOutput(engine);
    EXPECT_EQ(value(t, 0, "Ca(mol/kgw)"), 0.0);
    EXPECT_NEAR(value(t, 0, "Cl(mol/kgw)"), 3e-3, 1e-12);
}

} // namespace
} // namespace geochem_test
