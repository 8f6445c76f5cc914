// What an entity reads back as without its text is what reading its dump block gives: every field,
// those the block holds and those the reader sets itself.
#include "Database.hpp"
#include "EngineTestSupport.hpp"
#include "InputLines.hpp"
#include "RawBlocks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace geochem_test {
namespace {

using namespace geochem;

// The body of the one block in text, its keyword line left out.
std::vector<InputLine> body(const std::string& text)
{
    // textLines splits the text into input lines, and the first one, the keyword line, is dropped.
    // The text must therefore hold at least one line.
    std::vector<InputLine> lines = textLines(text);
    lines.erase(lines.begin());
    return lines;
}

LineRange range(const std::vector<InputLine>& lines)
{
    // The range points into the vector's storage. It stays valid only while that vector is alive
    // and not resized, which is why callers keep lines for the whole read.
    return LineRange(lines.data(), lines.data() + lines.size());
}

// Each test loads the shipped database into its own Database. A failed load stops the test in
// SetUp.
class RawBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::string> errors;
        // Load errors are collected but not printed; only success is asserted.
        ASSERT_TRUE(db.load(textLines(readFile(KAVRA_GEOCHEM_DATABASE)), errors));
    }
    Database db;
};

// Writes a solution's dump block, reads it back with readSolutionRaw, and checks that
// solutionReadBack gives the same fields without any text. The values are picked to be hard to
// carry through text: 1/3, -0.0, the subnormal 2.5e-310 and a cb of -1e-20. EXPECT_EQ on doubles
// needs exact equality, although -0.0 still equals 0.0.
TEST_F(RawBlocks, SolutionReadsBackAsItsBlock)
{
    Solution s;
    s.tempC = 31.5;
    // totals has one slot per database element. Index 1 and back() are written as separate slots,
    // so the database needs at least two elements.
    s.content.totals.assign(db.elements().size(), 0.0);
    s.content.totals[0] = 1.0 / 3.0;
    s.content.totals[1] = -0.0;
    s.content.totals.back() = 2.5e-310; // below the normal range
    s.content.totalH = 111.01;
    s.content.totalO = 55.5;
    s.content.cb = -1e-20;
    s.water = 0.97;
    s.pH = 8.1;
    s.pe = 3.9;
    s.mu = 0.01;
    s.ah2o = 0.999;
    // lnMaster is compared as a whole container, so its keys and values must both come back.
    s.guess.lnMaster = {{"Ca", -9.1}, {"C", -10.3}};
    s.guess.lnH = -18.6;
    s.guess.lnE = -9.2;
    s.guess.water = 0.5; // the reader takes these three from the solution
    s.guess.mu = 0.5;
    s.guess.aw = 0.5;
    std::string text;
    writeSolutionRaw(text, 1, s, db);
    const std::vector<InputLine> lines = body(text);
    Solution read, back;
    std::string error;
    ASSERT_TRUE(readSolutionRaw(range(lines), db, read, error)) << error;
    ASSERT_TRUE(solutionReadBack(s, db, back));
    EXPECT_EQ(back.tempC, read.tempC);
    EXPECT_EQ(back.content.totals, read.content.totals);
    EXPECT_EQ(back.content.totalH, read.content.totalH);
    EXPECT_EQ(back.content.totalO, read.content.totalO);
    EXPECT_EQ(back.content.cb, read.content.cb);
    EXPECT_EQ(back.water, read.water);
    EXPECT_EQ(back.pH, read.pH);
    EXPECT_EQ(back.pe, read.pe);
    EXPECT_EQ(back.mu, read.mu);
    EXPECT_EQ(back.ah2o, read.ah2o);
    EXPECT_EQ(back.guess.lnMaster, read.guess.lnMaster);
    EXPECT_EQ(back.guess.lnH, read.guess.lnH);
    EXPECT_EQ(back.guess.lnE, read.guess.lnE);
    EXPECT_EQ(back.guess.water, read.guess.water);
    EXPECT_EQ(back.guess.mu, read.guess.mu);
    EXPECT_EQ(back.guess.aw, read.guess.aw);

    // A NaN pe makes solutionReadBack report failure.
    s.pe = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(solutionReadBack(s, db, back));
}

// The same check for equilibrium-phase assemblages and kinetic sets. It uses -0.0, 1/7 and 1/3
// amounts, both limit flags, a component with its own formula, and the step list.
TEST_F(RawBlocks, PhasesAndKineticsReadBackAsTheirBlocks)
{
    Assemblage a;
    a.components.push_back({"Calcite", 0.1, 1.0 / 7.0, true, false, 0.25});
    a.components.push_back({"Dolomite", -0.0, 0.0, false, true, -0.5});
    std::string text;
    writeAssemblageRaw(text, 1, a);
    std::vector<InputLine> lines = body(text);
    Assemblage readA, backA;
    std::string error;
    ASSERT_TRUE(readAssemblageRaw(range(lines), readA, error)) << error;
    ASSERT_TRUE(assemblageReadBack(a, backA));
    ASSERT_EQ(backA.components.size(), readA.components.size());
    for (std::size_t i = 0; i < readA.components.size(); ++i) {
        const PhaseComponent &r = readA.components[i], &b = backA.components[i];
        EXPECT_EQ(b.name, r.name);
        EXPECT_EQ(b.si, r.si);
        EXPECT_EQ(b.moles, r.moles);
        EXPECT_EQ(b.dissolveOnly, r.dissolveOnly);
        EXPECT_EQ(b.precipitateOnly, r.precipitateOnly);
        EXPECT_EQ(b.change, r.change);
    }

    KineticSet k;
    k.components.push_back({"Dolomite", {}, 0.02, 0.03, false, 1e-8, 1.5e-6});
    k.components.push_back({"Siderite", {{"FeCO3", 1.0}, {"Mg", 0.1}}, 0.0, 1.0 / 3.0, true, 1e-9, -2e-7});
    k.steps = {600, 1200};
    // The text is cleared so that body sees only the kinetics block; appending would leave the
    // assemblage block in front.
    text.clear();
    writeKineticsRaw(text, 1, k);
    lines = body(text);
    KineticSet readK, backK;
    ASSERT_TRUE(readKineticsRaw(range(lines), readK, error)) << error;
    ASSERT_TRUE(kineticsReadBack(k, backK));
    EXPECT_EQ(backK.steps, readK.steps);
    ASSERT_EQ(backK.components.size(), readK.components.size());
    for (std::size_t i = 0; i < readK.components.size(); ++i) {
        const KineticComponent &r = readK.components[i], &b = backK.components[i];
        EXPECT_EQ(b.name, r.name);
        EXPECT_EQ(b.formula, r.formula);
        EXPECT_EQ(b.m, r.m);
        EXPECT_EQ(b.m0, r.m0);
        EXPECT_EQ(b.m0Set, r.m0Set);
        EXPECT_EQ(b.tol, r.tol);
        EXPECT_EQ(b.reacted, r.reacted);
    }

    // An empty component name makes kineticsReadBack fail.
    k.components[1].name = "";
    EXPECT_FALSE(kineticsReadBack(k, backK));
}

} // namespace
} // namespace geochem_test
