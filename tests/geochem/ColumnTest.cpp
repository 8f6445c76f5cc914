// A calcite column flushed with MgCl2 water (Engesgaard and Kipp 1992), driven by a small
// transport loop over the engine: 50 cells of 0.01 m, one cell of advection per step
// (1066.67 s), dispersion by three mixing passes with the neighbours (dispersivity 0.0067 m),
// equilibrium with calcite and dolomite after each step. The calcite front and the dolomite zone
// after 20 steps must lie where the reference run (column/profiles.tsv) has them.
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace geochem_test {
namespace {

constexpr int cells = 50;
constexpr int shifts = 20;
constexpr int mixingPasses = 3;
// Dispersivity times velocity (0.01 m per 1066.67 s) times dt over dx squared, split over the
// passes: 0.67 / 3, about 0.223 per pass.
const double mixing = 0.0067 * 9.375e-6 * 1066.666667 / (0.01 * 0.01) / mixingPasses;
// Totals are indexed in this order, and these names are the keys looked for in the dump.
const std::array<const char*, 4> elements = {"Ca", "Mg", "Cl", "C"};

// What a cell's water holds, moved and mixed as a whole.
struct Content {
    std::array<double, 4> totals{};
    // The hydrogen, oxygen, charge balance and water mass move with the totals, so each cell's
    // water is carried whole.
    double h = 0, o = 0, cb = 0, water = 0;

    // Returns *this so that transport can chain several weighted terms in one line.
    Content& add(const Content& other, double f)
    {
        for (std::size_t e = 0; e < totals.size(); ++e)
            totals[e] += f * other.totals[e];
        h += f * other.h;
        o += f * other.o;
        cb += f * other.cb;
        water += f * other.water;
        return *this;
    }
};

// The SOLUTION_RAW blocks of a dump, by solution number.
std::vector<Content> readContents(const std::string& dump)
{
    // Index 0 is the inflow solution 0, and indices 1 to 50 are the cells.
    std::vector<Content> contents(cells + 1);
    std::istringstream in(dump);
    std::string word;
    int n = -1;
    bool guesses = false; // the starting values listed after "-guesses" are not totals
    while (in >> word) {
        // A "-ln_h" line ends the guesses list, so later keywords are read as fields again.
        if (word == "-guesses" || word == "-ln_h") {
            guesses = word == "-guesses";
            continue;
        }
        if (word == "SOLUTION_RAW" || word == "EQUILIBRIUM_PHASES_RAW") {
            in >> n;
            if (word != "SOLUTION_RAW")
                n = -1;
            continue;
        }
        if (n < 0 || guesses)
            continue;
        double* field = word == "-total_h" ? &contents[n].h
                        : word == "-total_o" ? &contents[n].o
                        : word == "-cb" ? &contents[n].cb
                        : word == "-mass_water" ? &contents[n].water : nullptr;
        for (std::size_t e = 0; e < elements.size() && !field; ++e)
            if (word == elements[e])
                field = &contents[n].totals[e];
        // Each keyword is followed by its value; an unreadable value ends the parse.
        if (field && !(in >> *field))
            break;
    }
    return contents;
}

std::string modify(int n, const Content& c)
{
    std::ostringstream out;
    // With 17 digits, the doubles are handed back without losing precision over the 20 steps.
    out.precision(17);
    out << "SOLUTION_MODIFY " << n << "\n-total_h " << c.h << "\n-total_o " << c.o << "\n-cb " << c.cb
        << "\n-mass_water " << c.water << "\n-totals\n";
    for (std::size_t e = 0; e < elements.size(); ++e)
        out << elements[e] << " " << std::max(0.0, c.totals[e]) << "\n";
    return out.str();
}

std::string setup()
{
    std::ostringstream in;
    in << "SOLUTION 0\nunits mol/kgw\npH 7 charge\nMg 1e-3\nCl 2e-3\n";
    for (int n = 1; n <= cells; ++n)
        in << "SOLUTION " << n << "\nunits mol/kgw\npH 9.91 charge\nCa 1.23e-4\nC 1.23e-4\n";
    in << "END\n";
    for (int n = 1; n <= cells; ++n)
        in << "EQUILIBRIUM_PHASES " << n << "\nCalcite 0 1.220625e-4\nDolomite 0 0\n";
    return in.str();
}

// Each step reacts every cell over one shift time and dumps solutions 0 to 50, so that
// readContents sees the inflow as well.
const char* const react = "RUN_CELLS\n-cells 1-50\n-time_step 1066.666667\n"
                          "DUMP\n-file column.dmp\n-solution 0-50\nEND\n";

// One step: advection by one cell, then dispersion with the neighbours (the inflow upstream).
std::vector<Content> transport(const std::vector<Content>& c)
{
    std::vector<Content> moved(c.size());
    // The inflow stays as it is, each cell takes the content of the cell upstream, and cell 50's
    // content leaves the column.
    moved[0] = c[0];
    for (int i = 1; i <= cells; ++i)
        moved[i] = c[i - 1];
    for (int pass = 0; pass < mixingPasses; ++pass) {
        std::vector<Content> mixed = moved;
        for (int i = 1; i <= cells; ++i) {
            // The last cell mixes with itself downstream, which gives a zero-gradient outlet.
            const Content& downstream = moved[i < cells ? i + 1 : i];
            // Terms are read from moved and written to mixed, so each pass uses the contents as
            // they were before that pass.
            mixed[i].add(moved[i], -2 * mixing).add(moved[i - 1], mixing).add(downstream, mixing);
        }
        moved = mixed;
    }
    return moved;
}

TEST(Column, CalciteFrontAndDolomiteZoneMatchTheReference)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    // A first run without a time step equilibrates the initial cells, and its dump supplies the
    // starting contents.
    ASSERT_EQ(runText(engine, setup() + "RUN_CELLS\n-cells 1-50\nDUMP\n-file column.dmp\n-solution 0-50\nEND\n"),
              0)
        << engine.GetErrorString();
    std::vector<Content> contents = readContents(readFile("column.dmp"));
    for (int step = 1; step <= shifts; ++step) {
        const std::vector<Content> moved = transport(contents);
        std::string input;
        for (int i = 1; i <= cells; ++i)
            input += modify(i, moved[i]);
        // Selected output is asked for only on the last step, so the table holds one row per cell
        // in its final state.
        if (step == shifts)
            input += "SELECTED_OUTPUT\n-reset false\n-pH\n-totals Ca Mg Cl C\n-equilibrium_phases Calcite Dolomite\n";
        ASSERT_EQ(runText(engine, input + react), 0) << "step " << step << ": " << engine.GetErrorString();
        contents = readContents(readFile("column.dmp"));
    }
    const Table ours = selectedOutput(engine);
    const Table reference = readTsv(std::string(GEOCHEM_COLUMN_DIR) + "/profiles.tsv");
    ASSERT_EQ(ours.rows.size(), static_cast<std::size_t>(cells));
    int calciteFront = -1, referenceCalciteFront = -1;
    int dolomiteFirst = -1, dolomiteLast = -1, referenceDolomiteFirst = -1, referenceDolomiteLast = -1;
    for (int i = 0; i < cells; ++i) {
        if (calciteFront < 0 && value(ours, i, "Calcite") > 1e-6)
            calciteFront = i;
        if (referenceCalciteFront < 0 && value(reference, i, "Calcite(mol)") > 1e-6)
            referenceCalciteFront = i;
        if (value(ours, i, "Dolomite") > 1e-6)
            (dolomiteFirst < 0 ? dolomiteFirst : dolomiteLast) = i;
        if (value(reference, i, "Dolomite(mol)") > 1e-6)
            (referenceDolomiteFirst < 0 ? referenceDolomiteFirst : referenceDolomiteLast) = i;
    }
    // The front positions may differ from the reference by at most one cell.
    EXPECT_NEAR(calciteFront, referenceCalciteFront, 1);
    EXPECT_NEAR(dolomiteFirst, referenceDolomiteFirst, 1);
    EXPECT_NEAR(dolomiteLast, referenceDolomiteLast, 1);
    EXPECT_NEAR(value(ours, 0, "pH"), value(reference, 0, "pH"), 0.1);
    // The outlet pH must match much more closely than the inlet pH does, with a tolerance of 0.002
    // against 0.1.
    EXPECT_NEAR(value(ours, cells - 1, "pH"), value(reference, cells - 1, "pH"), 0.002);
    EXPECT_NEAR(value(ours, 15, "Dolomite"), value(reference, 15, "Dolomite(mol)"), 5e-6);
}

} // namespace
} // namespace geochem_test
