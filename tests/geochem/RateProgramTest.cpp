// The BASIC subset of the rate programs.
#include "RateProgram.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace geochem {
namespace {

class FixedContext : public RateContext {
public:
    FixedContext()
    {
        kelvin = 303.15;
        moles = 0.5;
        initialMoles = 2;
        time = 10;
    }
    double activity(const std::string& species) const override { return species == "H+" ? 1e-7 : 0.0; }
    double molality(const std::string& species) const override { return species == "Ca+2" ? 1e-3 : 0.0; }
    double total(const std::string& element) const override { return element == "Ca" ? 2e-3 : 0.0; }
    double saturationIndex(const std::string& phase) const override { return phase == "Calcite" ? -0.5 : -999.999; }
};

struct Program {
    const char* name;
    std::vector<std::string> lines;
    double saved;
};

const Program programs[] = {
    {"Precedence", {"10 SAVE 2 + 3 * 4 ^ 2 - 6 / 3"}, 48},
    {"NegativeExponent", {"10 SAVE 10^-2*3"}, 0.03},
    {"MinusBindsLooserThanPower", {"10 SAVE -2^2"}, -4},
    {"NamesIgnoreCase", {"10 k1 = 5", "20 SAVE K1 * 2"}, 10},
    {"UnsetVariableIsZero", {"10 SAVE x + 1"}, 1},
    {"IfThenElse", {"10 a = 3", "20 IF a > 2 THEN b = 1 ELSE b = 2", "30 SAVE b"}, 1},
    {"IfElseBranch", {"10 a = 1", "20 IF (a > 2) THEN b = 1 ELSE b = 2", "30 SAVE b"}, 2},
    {"GotoSkipsLines", {"10 IF(M <= 1 and SI(\"Calcite\") < 0) THEN GOTO 200", "20 moles = 5", "200 SAVE moles"}, 0},
    {"OrAndNot", {"10 IF NOT (1 = 2) OR 0 THEN SAVE 7"}, 7},
    {"Comparisons", {"10 SAVE (1 <> 2) + (2 >= 2) + (3 <= 2) + (1 < 2)"}, 3},
    {"LinesRunInNumberOrder", {"20 SAVE a", "10 a = 7"}, 7},
    {"ColonSeparatesStatements", {"10 a = 2 : b = 3 : SAVE a * b"}, 6},
    {"StateValues", {"10 SAVE TK - TC + M / M0 + TIME"}, 273.15 + 0.25 + 10},
    {"ChemistryFunctions", {"10 SAVE -LOG10(ACT(\"H+\")) + SR(\"Calcite\") + MOL(\"Ca+2\") * 1000 + TOT(\"Ca\") * 1000"},
     7 + std::pow(10.0, -0.5) + 1 + 2},
    {"Exponential", {"10 SAVE EXP(LOG(2)) + SQRT(16) + ABS(-1)"}, 7},
    {"RateWithTime", {"10 rate = 1e-6 * (1 - SR(\"Calcite\"))", "20 moles = rate * TIME", "30 save moles"},
     1e-5 * (1 - std::pow(10.0, -0.5))},
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const Program& c, std::ostream* os)
{
    *os << c.name;
}

class RatePrograms : public ::testing::TestWithParam<Program> {};

// Compiles, then runs. Both stages must succeed before the saved value is compared.
TEST_P(RatePrograms, SaveTheExpectedValue)
{
    RateProgram program;
    std::string error;
    ASSERT_TRUE(program.compile(GetParam().lines, error)) << error;
    double saved = -1;
    ASSERT_TRUE(program.run(FixedContext(), saved, error)) << error;
    // The window is relative, with 1e-15 added so that an expected 0 (GotoSkipsLines) still has a
    // nonzero width.
    EXPECT_NEAR(saved, GetParam().saved, 1e-12 * std::fabs(GetParam().saved) + 1e-15);
}

// Test names come from the case names, so each must be unique and made only of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Basic, RatePrograms, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& info) { return info.param.name; });

struct Failure {
    const char* name;
    std::vector<std::string> lines;
    bool atCompile;
    const char* message;
};

// atCompile tells whether compile or run must fail. message is a piece of text that must appear in
// the error that stage reports.
const Failure failures[] = {
    {"UnclosedParenthesis", {"10 a = (1"}, true, "Expected )"},
    {"MissingLineNumber", {"a = 1"}, true, "Missing line number"},
    {"AssignToBuiltin", {"10 M = 1"}, true, "Cannot assign to m"},
    {"GotoMissingLine", {"10 GOTO 99"}, false, "Line 99 not found"},
    {"EndlessLoop", {"10 GOTO 10"}, false, "Rate program does not end"},
    {"Parameters", {"10 SAVE PARM(1)"}, false, "Parameter subscript out of range"},
};

void PrintTo(const Failure& c, std::ostream* os)
{
    *os << c.name;
}

class RateProgramFailures : public ::testing::TestWithParam<Failure> {};

// run is tried only when compile succeeds. Both stages write into the same error string, which is
// searched for the message at the end.
TEST_P(RateProgramFailures, AreReported)
{
    RateProgram program;
    std::string error;
    const bool compiled = program.compile(GetParam().lines, error);
    EXPECT_EQ(compiled, !GetParam().atCompile);
    double saved = 0;
    if (compiled) {
        EXPECT_FALSE(program.run(FixedContext(), saved, error));
    }
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Basic, RateProgramFailures, ::testing::ValuesIn(failures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return info.param.name; });

} // namespace
} // namespace geochem
