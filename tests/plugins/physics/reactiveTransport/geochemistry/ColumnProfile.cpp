/*
 * Runs the calcite-dolomite column model in a temporary folder and turns its node values, its
 * results file or a tab-separated reference table into profiles of seven quantities along the
 * column. ColumnRun moves into its work folder, runs the settings, the model file and the changes
 * as one Lua script, then moves back. A ColumnProfile keeps the positions x and one value vector
 * per quantity, index for index. at, integral and zone read these as a piecewise-linear curve over
 * ascending x. worstError compares our profile with a reference and leaves out nodes within one
 * cell of the reference's fronts.
 */
#include "ColumnProfile.h"

#include "KvElementMesh.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"
#include "ModelRunner.h"
#include "ResultRows.h"
#include "Unit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {
// zone treats a mineral as absent when its half-maximum is not above present / 2, that is, when
// its largest value is not above this amount.
const double present = 1e-6;  // mol: a mineral is somewhere when it reaches this
// Node attributes of the geochemical models and the species of "C" (mol/m3).
const int PHAttribute = 4, EqRxnAttribute = 6;
// Indices into the state variable "C", whose order is Ca, Cl, Mg, C. The profile's order is Ca,
// Mg, Cl, C, so addNode swaps Cl and Mg through these names.
const int CaSpecies = 0, ClSpecies = 1, MgSpecies = 2, CSpecies = 3;
}

ColumnRun::ColumnRun(const QString& settings, const QString& changes, const QString& plugins)
    : run(plugins, KvLogCategory("Kavra"))
{
    const QString here = QDir::currentPath();
    // If the work folder cannot be entered, ran stays false and the current folder is left as it
    // was.
    if (!QDir::setCurrent(work.path()))
        return;
    const QString model = QStringLiteral(CALCITE_DOLOMITE_MODEL);
    // The settings run before dofile of the model and the changes run after it, so a change
    // overrides what the model file set. For example, "model.time.output = { 100 }" replaces the
    // model's own output times.
    const QString script = QStringLiteral("%1\ndofile('%2')\n%3").arg(settings, model, changes);
    // The run starts only if the script loaded, because && short-circuits. The results go to
    // column.csv inside the work folder.
    ran = run.loadString(script, QFileInfo(model).absolutePath()) && run.run(results());
    // The previous folder is restored because the temporary folder is removed together with the
    // ColumnRun.
    QDir::setCurrent(here);
}

namespace {
// The rows of a results file at one output time, in the file's order.
std::vector<ResultRow> rowsAt(const QString& fileName, double time)
{
    // Times match within a relative tolerance: 1e-6 × max(1, |time|). At time 100 this accepts
    // 99.9999 through 100.0001. The first matching time wins, and its rows are moved out.
    for (auto& atTime : readResultRows(fileName))
        if (std::fabs(atTime.first - time) <= 1e-6 * std::max(1.0, std::fabs(time)))
            return std::move(atTime.second);
    // No output time matched, so the result is an empty row list.
    return {};
}
}

std::vector<std::vector<double>> resultsAt(const QString& fileName, double time)
{
    std::vector<std::vector<double>> rows;
    for (ResultRow& row : rowsAt(fileName, time))
        rows.push_back(std::move(row.values));
    return rows;
}

const char* const ColumnProfile::names[NumQuantities] = {"Ca", "Mg", "Cl", "C", "pH", "Calcite", "Dolomite"};

// Clamps to the end values outside the positions and interpolates linearly between them. For
// example, x {0, 0.01} and v {2, 4} give 3 at p = 0.005. x must be ascending for the first
// bracketing position to be the right one.
double ColumnProfile::at(Quantity q, double p) const
{
    const std::vector<double>& v = values[q];
    // At or before the first position the first value is returned.
    if (p <= x.front())
        return v.front();
    for (size_t i = 1; i < x.size(); ++i)
        if (p <= x[i])
            return v[i - 1] + (v[i] - v[i - 1]) * (p - x[i - 1]) / (x[i] - x[i - 1]);
    // Past the last position the last value is returned.
    return v.back();
}

double ColumnProfile::integral(Quantity q) const
{
    const std::vector<double>& v = values[q];
    double sum = 0.0;
    // Trapezoid rule. For example, x {0, 0.02} with v {1, 3} gives 2 × 0.02 = 0.04. With fewer
    // than two positions the sum stays 0.
    for (size_t i = 1; i < x.size(); ++i)
        sum += (v[i] + v[i - 1]) / 2 * (x[i] - x[i - 1]);
    return sum;
}

std::pair<double, double> ColumnProfile::zone(Quantity mineral) const
{
    const std::vector<double>& v = values[mineral];
    const double half = *std::max_element(v.begin(), v.end()) / 2;
    std::pair<double, double> z(-1.0, -1.0);
    // The negated comparison also catches a NaN maximum, and both cases return (-1, -1).
    if (!(half > present / 2))
        return z;
    // Where the profile crosses half its largest value, linear between positions.
    auto crossing = [&](size_t i) { return x[i - 1] + (half - v[i - 1]) / (v[i] - v[i - 1]) * (x[i] - x[i - 1]); };
    // Each run of nodes at or above half is scanned. first is set only once, at the first run.
    // second is overwritten at the end of every run, so it ends at the last run. For example, v
    // {0,2,4,2,0} at x 0 to 0.04 in steps of 0.01 has half = 2, which gives first = 0.01 and
    // second = 0.03.
    for (size_t i = 0; i < x.size(); ++i) {
        if (!(v[i] >= half))
            continue;
        // A negative first means no crossing has been found yet, since positions are not negative.
        if (z.first < 0)
            z.first = i == 0 ? x[0] : crossing(i);
        // A zone still above half at the last node ends at that node.
        if (i + 1 == x.size())
            z.second = x[i];
        else if (!(v[i + 1] >= half))
            z.second = crossing(i + 1);
    }
    return z;
}

std::vector<double> ColumnProfile::fronts() const
{
    const auto dolomite = zone(Dolomite);
    // The order is calcite start, dolomite start, dolomite end. An entry is -1 when the mineral is
    // absent.
    return {zone(Calcite).first, dolomite.first, dolomite.second};
}

// The first line is a header. Each later line holds the position and then the seven quantities in
// Quantity order, separated by tabs. A file that cannot be opened gives an empty profile.
ColumnProfile referenceProfile(const QString& fileName)
{
    ColumnProfile p;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return p;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split('\t');
        // Lines with fewer than eight fields are skipped, for example a trailing blank line.
        if (f.size() < 8)
            continue;
        p.x.push_back(f[0].toDouble());
        for (int q = 0; q < ColumnProfile::NumQuantities; ++q)
            p.values[size_t(q)].push_back(f[q + 1].toDouble());
    }
    return p;
}

namespace {
// Appends a node: its "C" (mol/m3), pH and "EqRxn" values.
void addNode(ColumnProfile& p, double x, const double* c, double pH, const double* phases)
{
    // The "C" concentrations are divided by 1000, so 0.5 mol/m3 becomes 0.0005. pH is kept as it
    // is. EqRxn entries 0 and 2 become calcite and dolomite.
    p.x.push_back(x);
    const double values[ColumnProfile::NumQuantities] = {c[CaSpecies] / 1000, c[MgSpecies] / 1000, c[ClSpecies] / 1000,
                                                         c[CSpecies] / 1000,  pH,   phases[0],  phases[2]};
    for (int q = 0; q < ColumnProfile::NumQuantities; ++q)
        p.values[size_t(q)].push_back(values[q]);
}
}

ColumnProfile nodeProfile(KvModelRun& run)
{
    // The accessor from the mesh is owned here. Those of the physics are only borrowed.
    std::unique_ptr<KvValueAccessor> coordinates(run.mesh()->nodeCoordAccessor(Unit("m"), KvLogCategory("Kavra")));
    const KvValueAccessor* c = run.physics()->svAc(0);
    const KvValueAccessor* pH = run.physics()->nodeAttrAc(PHAttribute);
    const KvValueAccessor* phases = run.physics()->nodeAttrAc(EqRxnAttribute);
    ColumnProfile p;
    // Only nodes with y exactly 0 are taken, in mesh order, so x follows the mesh's numbering.
    for (int node = 0; node < run.mesh()->numNodes(); ++node)
        if (coordinates->value(node)[1] == 0.0)
            addNode(p, coordinates->value(node)[0], c->value(node), pH->value(node)[0], phases->value(node));
    return p;
}

ColumnProfile resultsProfile(const QString& fileName, double time)
{
    // 7 species, then pH, then 4 EqRxn values gives 12 columns. The phases start just after the pH
    // column.
    const int species = 7, columns = species + 1 + 4;  // "C", then "pH" and "EqRxn"
    ColumnProfile p;
    for (const ResultRow& row : rowsAt(fileName, time))
        if (row.y == 0.0 && row.values.size() == size_t(columns))
            addNode(p, row.x, row.values.data(), row.values[species], row.values.data() + species + 1);
    return p;
}

double worstError(const ColumnProfile& ours, const ColumnProfile& reference, ColumnProfile::Quantity q, double cell,
                  double from, double to)
{
    const std::vector<double>& r = reference.values[q];
    // Errors are scaled by the reference's range, max − min, of this quantity.
    const double scale = *std::max_element(r.begin(), r.end()) - *std::min_element(r.begin(), r.end());
    const std::vector<double> fronts = reference.fronts();
    double worst = 0.0;
    for (size_t i = 0; i < ours.x.size(); ++i) {
        const double x = ours.x[i];
        const bool nearFront = std::any_of(fronts.begin(), fronts.end(), [&](double f) {
            // f ≥ 0 drops absent fronts. Shrinking the cell by 1e-9 keeps a node exactly one cell
            // away. With cell 0.01 and a front at 0.30, the node at 0.29 counts, but 0.295 is
            // skipped.
            return f >= 0 && std::fabs(x - f) < cell * (1 - 1e-9);
        });
        // Only positions in [from, to) are compared, against the reference interpolated at our x.
        if (!nearFront && x >= from && x < to)
            worst = std::max(worst, std::fabs(ours.values[q][i] - reference.at(q, x)));
    }
    return worst / scale;
}
