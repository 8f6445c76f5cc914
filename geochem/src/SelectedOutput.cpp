/*
 * Builds the selected-output table of a run in memory, along with the matching tab-separated text
 * for its files. Each addRow takes the cached column layout of the definition and computes one
 * cell per column from the row's chemistry. It then places each cell under its heading in a shared
 * heading list that only grows, so a later definition with new columns widens every earlier row
 * with Empty cells. The same cells are formatted into one line and handed to PendingFiles,
 * preceded by a heading line the first time a file name appears. beginRun forgets headings, rows
 * and started files, so the next row of each file writes its headings again.
 */
#include "SelectedOutput.hpp"

#include "CNumber.hpp"
#include "Text.hpp"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <utility>

namespace geochem {

namespace {

// Cell of a saturation-index column whose phase the database does not know.
constexpr double absent = -999.999;
// Every form ends in a tab, so every cell in the file, number or text, is followed by exactly one.
const char* const generalFormat = "%12g\t";
const char* const scientificFormat = "%12.4e\t";
const char* const fixedFormat = "%12.4f\t";

Cell number(double value)
{
    Cell c;
    c.kind = Cell::Kind::Number;
    c.number = value;
    return c;
}

Cell text(const std::string& value)
{
    Cell c;
    c.kind = Cell::Kind::Text;
    c.text = value;
    return c;
}

// Moles of the named component of a set and their change in the last reaction; 0 and 0 when absent.
template <class Set, class Amounts>
std::pair<double, double> amountOf(const Set* set, const std::string& name, Amounts amounts)
{
    // A null set, as for a row that does not follow a reaction, gives 0 and 0; names match without
    // regard to case, and the first match wins.
    if (set)
        for (const auto& c : set->components)
            if (equalsNoCase(c.name, name))
                return amounts(c);
    return {0.0, 0.0};
}

// The text right-aligned in 12 characters and a tab, as "%12s\t" writes it.
void addPadded(std::string& line, const std::string& text)
{
    // Text of 12 characters or more is kept whole, not cut, so that column runs wider; "ab"
    // becomes 10 spaces, "ab" and a tab.
    if (text.size() < 12)
        line.append(12 - text.size(), ' ');
    line += text;
    line += '\t';
}

} // namespace

void SelectedOutput::beginRun()
{
    headings_.clear();
    rows_.clear();
    startedFiles_.clear();
}

std::size_t SelectedOutput::headingIndex(const std::string& heading, std::size_t likely)
{
    // A column usually keeps its position from the last row, so its own index is tried before the
    // linear search. A heading that is not found is appended, so headings keep the order in which
    // they first appeared.
    if (likely < headings_.size() && headings_[likely] == heading)
        return likely;
    auto it = std::find(headings_.begin(), headings_.end(), heading);
    if (it != headings_.end())
        return static_cast<std::size_t>(it - headings_.begin());
    headings_.push_back(heading);
    return headings_.size() - 1;
}

namespace {

bool sameColumns(const SelectedOutputDef& a, const SelectedOutputDef& b)
{
    // Compares every flag and list that shapes the columns; the file name is left out, so a
    // definition that differs only in its file reuses the layout.
    return a.sim == b.sim && a.state == b.state && a.soln == b.soln && a.dist == b.dist && a.time == b.time &&
           a.step == b.step && a.pH == b.pH && a.pe == b.pe && a.temp == b.temp && a.alk == b.alk && a.mu == b.mu &&
           a.water == b.water && a.totals == b.totals && a.molalities == b.molalities &&
           a.activities == b.activities && a.phases == b.phases && a.saturationIndices == b.saturationIndices &&
           a.kinetics == b.kinetics;
}

} // namespace

const std::vector<SelectedOutput::Column>& SelectedOutput::columns(const SelectedOutputDef& def)
{
    // An empty layout means nothing has been laid out yet, so the first call always builds one.
    if (!layout_.empty() && sameColumns(def, laidOut_))
        return layout_;
    laidOut_ = def;
    layout_.clear();
    auto add = [&](const std::string& heading, Source source, const char* format, const std::string& name = {},
                   const std::string& fileHeading = {}) {
        layout_.push_back({heading, fileHeading.empty() ? heading : fileHeading, source, name, format});
    };
    // The order of this table is the order of the fixed columns; fixedHeadings must stay parallel
    // to it, entry for entry.
    const std::pair<bool, Source> fixed[] = {{def.sim, Source::Sim},   {def.state, Source::State},
                                             {def.soln, Source::Soln}, {def.dist, Source::Dist},
                                             {def.time, Source::Time}, {def.step, Source::Step},
                                             {def.pH, Source::PH},     {def.pe, Source::Pe},
                                             {def.temp, Source::Temp}, {def.alk, Source::Alk},
                                             {def.mu, Source::Mu},     {def.water, Source::Water}};
    const char* const fixedHeadings[] = {"sim", "state", "soln", "dist_x", "time", "step",
                                         "pH",  "pe",    "temp(C)", "Alk(eq/kgw)", "mu", "mass_H2O"};
    for (std::size_t i = 0; i < std::size(fixed); ++i)
        if (fixed[i].first)
            add(fixedHeadings[i], fixed[i].second, fixed[i].second == Source::State ? "%12s\t" : generalFormat);
    for (const std::string& e : def.totals)
        add(e + "(mol/kgw)", Source::Total, scientificFormat, e, e);
    for (const std::string& s : def.molalities)
        add("m_" + s + "(mol/kgw)", Source::Molality, scientificFormat, s, "m_" + s);
    for (const std::string& s : def.activities)
        add("la_" + s, Source::Activity, scientificFormat, s);
    // Each phase gives two adjacent columns: its moles and their change in the last reaction.
    for (const std::string& p : def.phases) {
        add(p, Source::Phase, scientificFormat, p);
        add("d_" + p, Source::PhaseChange, scientificFormat, p);
    }
    for (const std::string& p : def.saturationIndices)
        add("si_" + p, Source::Index, fixedFormat, p);
    for (const std::string& k : def.kinetics) {
        add("k_" + k, Source::Kinetic, scientificFormat, k);
        add("dk_" + k, Source::KineticChange, scientificFormat, k);
    }
    return layout_;
}

Cell SelectedOutput::value(const Column& c, const RowSource& src)
{
    // Dereferenced before the switch, so chemistry must be set for every row, even one holding
    // only fixed columns.
    const Equilibrium& chem = *src.chemistry;
    switch (c.source) {
    case Source::Sim: return number(src.simulation);
    case Source::State: return text(src.reaction ? "react" : "i_soln");
    case Source::Soln: return number(src.solution);
    // Distance is always -99 here; time and step are -99 outside a reaction, and step is always 1
    // within one.
    case Source::Dist: return number(-99);
    case Source::Time: return number(src.reaction ? src.time : -99);
    case Source::Step: return number(src.reaction ? 1 : -99);
    case Source::PH: return number(chem.pH());
    case Source::Pe: return number(chem.pe());
    case Source::Temp: return number(chem.tempC());
    case Source::Alk: return number(chem.alkalinity());
    case Source::Mu: return number(chem.ionicStrength());
    case Source::Water: return number(chem.waterMass());
    case Source::Total: return number(chem.totalMolality(c.name));
    case Source::Molality: return number(chem.molality(c.name));
    case Source::Activity: return number(chem.logActivity(c.name));
    case Source::Phase:
    case Source::PhaseChange: {
        const auto amounts = amountOf(src.assemblage, c.name, [](const PhaseComponent& p) {
            return std::make_pair(p.moles, p.change);
        });
        return number(c.source == Source::Phase ? amounts.first : amounts.second);
    }
    case Source::Index: {
        // Needs src.db set; a phase missing from the database yields absent instead of a
        // saturation index.
        const Phase* phase = src.db->phase(c.name);
        return number(phase ? chem.saturationIndex(*phase) : absent);
    }
    case Source::Kinetic:
    case Source::KineticChange: {
        // The change is minus the moles taken into solution, that is, the moles the kinetic
        // reactant gained, the same sign as a phase's change.
        const auto amounts = amountOf(src.kinetics, c.name, [](const KineticComponent& k) {
            return std::make_pair(k.m, -k.reacted);
        });
        return number(c.source == Source::Kinetic ? amounts.first : amounts.second);
    }
    }
    // Reached only for a Source value outside the listed ones; gives an Empty cell.
    return Cell();
}

void SelectedOutput::addRow(const SelectedOutputDef& def, const RowSource& source, PendingFiles* files)
{
    const std::vector<Column>& cols = columns(def);
    std::vector<Cell> values;
    std::vector<std::size_t> index;
    values.reserve(cols.size());
    index.reserve(cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i) {
        values.push_back(value(cols[i], source));
        // Maps each column to its place in the shared headings, adding new ones; with an unchanged
        // definition every i hits the fast path.
        index.push_back(headingIndex(cols[i].heading, i));
    }
    // Runs after all headings of this row are known, so every earlier row grows to the same width;
    // the added cells stay Empty.
    for (auto& r : rows_)
        r.resize(headings_.size());
    // The new row starts full of Empty cells; headings this definition lacks stay Empty in it.
    rows_.emplace_back(headings_.size());
    std::vector<Cell>& row = rows_.back();
    for (std::size_t i = 0; i < cols.size(); ++i)
        row[index[i]] = values[i];
    // The in-memory row is kept even when there is no file name or no PendingFiles.
    if (!files || def.file.empty())
        return;
    std::string line;
    // A file not yet seen since beginRun gets the heading line before its first row.
    const bool start = std::find(startedFiles_.begin(), startedFiles_.end(), def.file) == startedFiles_.end();
    if (start) {
        startedFiles_.push_back(def.file);
        // The file uses fileHeading, which differs from the in-memory heading for totals and
        // molalities.
        for (const Column& c : cols)
            addPadded(line, c.fileHeading);
        line += "\n";
    }
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const Cell& cell = values[i];
        if (cell.kind == Cell::Kind::Text)
            addPadded(line, cell.text);
        else
            appendNumber(line, cols[i].format, cell.number);
    }
    line += "\n";
    // The first row of a file in a run goes out with append false, later rows with append true.
    files->write(def.file, std::move(line), !start, PendingFiles::Kind::SelectedOutput);
}

} // namespace geochem
