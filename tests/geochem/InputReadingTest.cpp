// Reading PHREEQC-format text: formulas, logical lines, option abbreviations, and input written
// loosely (case, hyphens, abbreviations, ";" joins, comments, numbers after keywords).
#include "EngineTestSupport.hpp"
#include "Formula.hpp"
#include "InputLines.hpp"
#include "Text.hpp"

#include <gtest/gtest.h>

namespace geochem {
namespace {

// One formula with the element counts and charge that parsing should give.
struct FormulaCase {
    const char* text;
    std::map<std::string, double> atoms;
    double charge;
};

TEST(Formulas, ParseAtomsAndCharge)
{
    const FormulaCase cases[] = {
        {"CaMg(CO3)2", {{"Ca", 1}, {"Mg", 1}, {"C", 2}, {"O", 6}}, 0},
        {"Fe(OH)2+", {{"Fe", 1}, {"O", 2}, {"H", 2}}, 1},
        {"CO3-2", {{"C", 1}, {"O", 3}}, -2},
        {"Fe2(OH)2+4", {{"Fe", 2}, {"O", 2}, {"H", 2}}, 4},
        {"(CO2)2", {{"C", 2}, {"O", 4}}, 0},
        {"Ca0.5(CO3)0.5", {{"Ca", 0.5}, {"C", 0.5}, {"O", 1.5}}, 0},
        {"e-", {}, -1},
        {"Fe(OH)3-", {{"Fe", 1}, {"O", 3}, {"H", 3}}, -1},
    };
    for (const FormulaCase& c : cases) {
        Formula f;
        ASSERT_TRUE(parseFormula(c.text, f)) << c.text;
        EXPECT_EQ(f.atoms, c.atoms) << c.text;
        EXPECT_EQ(f.charge, c.charge) << c.text;
    }
    Formula bad;
    // An unclosed parenthesis and an element starting in lower case are both refused.
    EXPECT_FALSE(parseFormula("Ca(CO3", bad));
    EXPECT_FALSE(parseFormula("cO2", bad));
    // A charge of 1 is written as a bare sign, while larger charges keep their number.
    EXPECT_EQ(canonicalSpecies("Cu+1"), "Cu+");
    EXPECT_EQ(canonicalSpecies("Fe+3"), "Fe+3");
}

TEST(Formulas, ReactionEquations)
{
    ReactionEquation eq;
    ASSERT_TRUE(parseEquation("2 H2O = O2 + 4 H+ + 4 e-", eq));
    ASSERT_EQ(eq.lhs.size(), 1u);
    EXPECT_EQ(eq.lhs[0].coef, 2);
    ASSERT_EQ(eq.rhs.size(), 3u);
    // Terms keep their written order, so rhs[1] is H+ and rhs[2] is e- with coefficient 4.
    EXPECT_EQ(eq.rhs[1].species, "H+");
    EXPECT_EQ(eq.rhs[2].coef, 4);
    // Text without "=" is not an equation.
    EXPECT_FALSE(parseEquation("CaCO3 Ca+2", eq));
}

TEST(Lines, CommentsAndJoins)
{
    // ";" splits one physical line into logical lines, and "#" removes the rest of the line, so
    // the second line's tokens are "-delta_h", "1" and "kcal".
    const auto lines = logicalLines("  -log_k 3.2; -delta_h 1 kcal # a comment");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "-log_k 3.2");
    EXPECT_EQ(lines[1].tokens.size(), 3u);
    EXPECT_TRUE(logicalLines("# only a comment").empty());
    EXPECT_EQ(keywordOf("solution_modify"), "SOLUTION_MODIFY");
    // A keyword joined to a file name with no blank between them is not recognised as a keyword.
    EXPECT_EQ(keywordOf("INCLUDE$reaction0.dmp"), "");
}

// A line split into words: few or many, between any blanks.
TEST(Lines, EveryWordIsAToken)
{
    std::string many;
    // Even words follow two spaces and odd words a tab, giving 40 tokens from "0" to "39".
    for (int i = 0; i < 40; ++i)
        many += (i % 2 ? "\t" : "  ") + std::to_string(i);
    const struct {
        std::string text;
        std::size_t words;
        const char* last;
    } cases[] = {{"Ca", 1, "Ca"}, {"\tCa \t 1e-3 \v as\fCaCO3 ", 4, "CaCO3"}, {many, 40, "39"}};
    for (const auto& c : cases) {
        const auto lines = logicalLines(c.text);
        ASSERT_EQ(lines.size(), 1u) << c.text;
        ASSERT_EQ(lines[0].tokens.size(), c.words) << c.text;
        EXPECT_EQ(lines[0].tokens.back(), c.last);
        EXPECT_EQ(lines[0].tokens.front(), c.words == 40 ? "0" : "Ca");
    }
}

// Vertical tabs and form feeds are blanks like spaces: a line of them is no line.
TEST(Lines, BlankCharactersMakeNoLine)
{
    EXPECT_TRUE(logicalLines("\v \f").empty());
    // Pieces between ";" that hold only blanks are dropped, leaving just "Na 1".
    EXPECT_EQ(logicalLines("Na 1;\f;\v").size(), 1u);
    geochem_test::ScratchDir scratch;
    IPhreeqc engine;
    geochem_test::loadShippedDatabase(engine);
    // The engine also takes input lines made only of these characters.
    EXPECT_EQ(geochem_test::runText(engine, "SOLUTION 1\n\v\nNa 1\n\f\nCl 1\nEND\n"), 0) << engine.GetErrorString();
}

TEST(Lines, OptionAbbreviations)
{
    const std::vector<const char*> options = {"m", "m0", "moles", "saturation_indices"};
    // An exact name wins over the longer options it is a prefix of; "m" is both exact and a prefix
    // of "m0" and "moles".
    EXPECT_EQ(matchOption("-m", options), 0);
    EXPECT_EQ(matchOption("-m0", options), 1);
    EXPECT_EQ(matchOption("-mol", options), 2);
    EXPECT_EQ(matchOption("-saturation_indice", options), 3);
    // The leading hyphen is optional.
    EXPECT_EQ(matchOption("saturation_indices", options), 3);
    EXPECT_EQ(matchOption("-x", options), -1);
}

// The same calculation written canonically and loosely gives the same table.
TEST(LooseInput, ReadsLikeTheCanonicalForm)
{
    const std::string canonical = "SELECTED_OUTPUT 1\n-reset false\n-pH true\n-totals Ca C\n"
                                  "-saturation_indices Calcite\n-equilibrium_phases Calcite\n"
                                  "SOLUTION 1\ntemp 25\npH 7\nunits mmol/kgw\nNa 1\nCl 1\n"
                                  "EQUILIBRIUM_PHASES 1\nCalcite 0 10\nEND\n";
    const std::string loose = "selected_output 7 # numbers after keywords are ignored\n"
                              "reset false; ph; totals Ca C\n-saturation_indice Calcite\n-equil Calcite\n"
                              "solution 1 first water\n-temperature 25\n-pH 7; units mmol/kgw\nNa 1; Cl 1\n"
                              "equilibrium_phases 1\n  Calcite 0 10\nend\n";
    geochem_test::ScratchDir scratch;
    IPhreeqc a, b;
    geochem_test::loadShippedDatabase(a);
    geochem_test::loadShippedDatabase(b);
    ASSERT_EQ(geochem_test::runText(a, canonical), 0) << a.GetErrorString();
    ASSERT_EQ(geochem_test::runText(b, loose), 0) << b.GetErrorString();
    const geochem_test::Table ta = geochem_test::selectedOutput(a);
    const geochem_test::Table tb = geochem_test::selectedOutput(b);
    ASSERT_EQ(ta.headings, tb.headings);
    ASSERT_EQ(ta.rows.size(), 2u);
    // Values are compared exactly, so the loose text must lead to the very same numbers as the
    // canonical text.
    for (std::size_t c = 0; c < ta.headings.size(); ++c)
        EXPECT_EQ(ta.rows[1][c].number, tb.rows[1][c].number) << ta.headings[c];
}

// "SOLUTION 1-3" and "EQUILIBRIUM_PHASES 1-3" define every number of the range.
TEST(LooseInput, NumberRangesDefineEveryEntity)
{
    geochem_test::ScratchDir scratch;
    IPhreeqc engine;
    geochem_test::loadShippedDatabase(engine);
    ASSERT_EQ(geochem_test::runText(engine, "SOLUTION 1-3\nNa 1\nCl 1\nEND\nEQUILIBRIUM_PHASES 2-3\nCalcite 0 1\nEND\n"
                                            "RUN_CELLS\n-cells 1-3\nSELECTED_OUTPUT\n-reset false\n-totals Na Ca\nEND\n"),
              0)
        << engine.GetErrorString();
    const geochem_test::Table t = geochem_test::selectedOutput(engine);
    // One row for each cell of the range 1-3.
    ASSERT_EQ(t.rows.size(), 3u);
    // 1 mmol/kgw of Na is read as 1e-3 mol/kgw.
    EXPECT_NEAR(geochem_test::value(t, 0, "Na(mol/kgw)"), 1e-3, 1e-9);
    EXPECT_EQ(geochem_test::value(t, 1, "Na(mol/kgw)"), geochem_test::value(t, 2, "Na(mol/kgw)"));
    // Cell 1 has no phases, so it holds no Ca; cells 2 and 3 both get the same Calcite and so
    // equal totals.
    EXPECT_EQ(geochem_test::value(t, 0, "Ca(mol/kgw)"), 0.0);
    EXPECT_GT(geochem_test::value(t, 1, "Ca(mol/kgw)"), 0.0);
    EXPECT_EQ(geochem_test::value(t, 1, "Ca(mol/kgw)"), geochem_test::value(t, 2, "Ca(mol/kgw)"));
}

} // namespace
} // namespace geochem
