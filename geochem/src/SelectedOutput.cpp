#include "SelectedOutput.hpp"

#include "CNumber.hpp"
#include "Text.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace geochem {

namespace {

constexpr double absent = -999.999;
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
    if (set)
        for (const auto& c : set->components)
            if (equalsNoCase(c.name, name))
                return amounts(c);
    return {0.0, 0.0};
}

// The text right-aligned in 12 characters and a tab, as "%12s\t" writes it.
void addPadded(std::string& line, const std::string& text)
{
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

int SelectedOutput::headingIndex(const std::string& heading)
{
    auto it = std::find(headings_.begin(), headings_.end(), heading);
    if (it != headings_.end())
        return static_cast<int>(it - headings_.begin());
    headings_.push_back(heading);
    return static_cast<int>(headings_.size()) - 1;
}

std::vector<SelectedOutput::Column> SelectedOutput::columns(const SelectedOutputDef& def,
                                                           const RowSource& src) const
{
    const Equilibrium& chem = *src.chemistry;
    std::vector<Column> cols;
    cols.reserve(12 + def.totals.size() + def.molalities.size() + def.activities.size() + 2 * def.phases.size() +
                 def.saturationIndices.size() + 2 * def.kinetics.size());
    auto add = [&](const std::string& heading, Cell value, const char* format, const std::string& fileHeading = {}) {
        cols.push_back({heading, fileHeading.empty() ? heading : fileHeading, value, format});
    };
    if (def.sim)
        add("sim", number(src.simulation), generalFormat);
    if (def.state)
        add("state", text(src.reaction ? "react" : "i_soln"), "%12s\t");
    if (def.soln)
        add("soln", number(src.solution), generalFormat);
    if (def.dist)
        add("dist_x", number(-99), generalFormat);
    if (def.time)
        add("time", number(src.reaction ? src.time : -99), generalFormat);
    if (def.step)
        add("step", number(src.reaction ? 1 : -99), generalFormat);
    if (def.pH)
        add("pH", number(chem.pH()), generalFormat);
    if (def.pe)
        add("pe", number(chem.pe()), generalFormat);
    if (def.temp)
        add("temp(C)", number(chem.tempC()), generalFormat);
    if (def.alk)
        add("Alk(eq/kgw)", number(chem.alkalinity()), generalFormat);
    if (def.mu)
        add("mu", number(chem.ionicStrength()), generalFormat);
    if (def.water)
        add("mass_H2O", number(chem.waterMass()), generalFormat);
    for (const std::string& e : def.totals)
        add(e + "(mol/kgw)", number(chem.totalMolality(e)), scientificFormat, e);
    for (const std::string& s : def.molalities)
        add("m_" + s + "(mol/kgw)", number(chem.molality(s)), scientificFormat, "m_" + s);
    for (const std::string& s : def.activities)
        add("la_" + s, number(chem.logActivity(s)), scientificFormat);
    for (const std::string& p : def.phases) {
        const auto amounts = amountOf(src.assemblage, p, [](const PhaseComponent& c) {
            return std::make_pair(c.moles, c.change);
        });
        add(p, number(amounts.first), scientificFormat);
        add("d_" + p, number(amounts.second), scientificFormat);
    }
    for (const std::string& p : def.saturationIndices) {
        const Phase* phase = src.db->phase(p);
        add("si_" + p, number(phase ? chem.saturationIndex(*phase) : absent), fixedFormat);
    }
    for (const std::string& k : def.kinetics) {
        const auto amounts = amountOf(src.kinetics, k, [](const KineticComponent& c) {
            return std::make_pair(c.m, -c.reacted);
        });
        add("k_" + k, number(amounts.first), scientificFormat);
        add("dk_" + k, number(amounts.second), scientificFormat);
    }
    return cols;
}

void SelectedOutput::addRow(const SelectedOutputDef& def, const RowSource& source, PendingFiles* files)
{
    const std::vector<Column> cols = columns(def, source);
    std::vector<Cell> row(headings_.size());
    for (const Column& c : cols) {
        const std::size_t index = static_cast<std::size_t>(headingIndex(c.heading));
        if (row.size() <= index)
            row.resize(index + 1);
        row[index] = c.value;
    }
    rows_.push_back(row);
    for (auto& r : rows_)
        r.resize(headings_.size());
    if (!files || def.file.empty())
        return;
    std::string line;
    const bool start = std::find(startedFiles_.begin(), startedFiles_.end(), def.file) == startedFiles_.end();
    if (start) {
        startedFiles_.push_back(def.file);
        for (const Column& c : cols)
            addPadded(line, c.fileHeading);
        line += "\n";
    }
    for (const Column& c : cols) {
        if (c.value.kind == Cell::Kind::Text) {
            addPadded(line, c.value.text);
        } else {
            line += formatNumber(c.format, c.value.number);
        }
    }
    line += "\n";
    files->write(def.file, line, !start);
}

} // namespace geochem
