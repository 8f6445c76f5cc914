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

namespace {
const double present = 1e-6;  // mol: a mineral counts as present above this
// Node attributes of the geochemical models and the species of "C" (mol/m3).
const int PHAttribute = 4, EqRxnAttribute = 6;
const int CaSpecies = 0, ClSpecies = 1, MgSpecies = 2, CSpecies = 3;
}

ColumnRun::ColumnRun(const QString& settings, const QString& changes)
    : run(pluginDirectory(), KvLogCategory("Kavra"))
{
    const QString here = QDir::currentPath();
    if (!QDir::setCurrent(work.path()))
        return;
    const QString model = QStringLiteral(CALCITE_DOLOMITE_MODEL);
    const QString script = QStringLiteral("%1\ndofile('%2')\n%3").arg(settings, model, changes);
    ran = run.loadString(script, QFileInfo(model).absolutePath()) && run.run(results());
    QDir::setCurrent(here);
}

std::vector<std::vector<double>> resultsAt(const QString& fileName, double time)
{
    std::vector<std::vector<double>> rows;
    for (const auto& atTime : readResultRows(fileName))
        if (std::fabs(atTime.first - time) <= 1e-6 * std::max(1.0, std::fabs(time)))
            for (const ResultRow& row : atTime.second)
                rows.push_back(row.values);
    return rows;
}

const char* const ColumnProfile::names[NumQuantities] = {"Ca", "Mg", "Cl", "C", "pH", "Calcite", "Dolomite"};

double ColumnProfile::at(Quantity q, double p) const
{
    const std::vector<double>& v = values[q];
    if (p <= x.front())
        return v.front();
    for (size_t i = 1; i < x.size(); ++i)
        if (p <= x[i])
            return v[i - 1] + (v[i] - v[i - 1]) * (p - x[i - 1]) / (x[i] - x[i - 1]);
    return v.back();
}

std::pair<double, double> ColumnProfile::zone(Quantity mineral) const
{
    const std::vector<double>& v = values[mineral];
    std::pair<double, double> z(-1.0, -1.0);
    for (size_t i = 0; i < x.size(); ++i) {
        if (!(v[i] > present))
            continue;
        if (z.first < 0)
            z.first = i == 0 ? x[0] : (x[i - 1] + x[i]) / 2;
        z.second = i + 1 == x.size() ? x[i] : (x[i] + x[i + 1]) / 2;
    }
    return z;
}

std::vector<double> ColumnProfile::fronts() const
{
    const auto dolomite = zone(Dolomite);
    return {zone(Calcite).first, dolomite.first, dolomite.second};
}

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
        if (f.size() < 8)
            continue;
        p.x.push_back(f[0].toDouble());
        for (int q = 0; q < ColumnProfile::NumQuantities; ++q)
            p.values[size_t(q)].push_back(f[q + 1].toDouble());
    }
    return p;
}

ColumnProfile nodeProfile(KvModelRun& run)
{
    std::unique_ptr<KvValueAccessor> coordinates(run.mesh()->nodeCoordAccessor(Unit("m"), KvLogCategory("Kavra")));
    const KvValueAccessor* c = run.physics()->svAc(0);
    const KvValueAccessor* pH = run.physics()->nodeAttrAc(PHAttribute);
    const KvValueAccessor* phases = run.physics()->nodeAttrAc(EqRxnAttribute);
    ColumnProfile p;
    for (int node = 0; node < run.mesh()->numNodes(); ++node) {
        if (coordinates->value(node)[1] != 0.0)
            continue;
        const double* v = c->value(node);
        p.x.push_back(coordinates->value(node)[0]);
        const double values[ColumnProfile::NumQuantities] = {
            v[CaSpecies] / 1000, v[MgSpecies] / 1000,  v[ClSpecies] / 1000,    v[CSpecies] / 1000,
            pH->value(node)[0],  phases->value(node)[0], phases->value(node)[2]};
        for (int q = 0; q < ColumnProfile::NumQuantities; ++q)
            p.values[size_t(q)].push_back(values[q]);
    }
    return p;
}

double worstError(const ColumnProfile& ours, const ColumnProfile& reference, ColumnProfile::Quantity q, double cell,
                  double from, double to)
{
    const std::vector<double>& r = reference.values[q];
    const double scale = *std::max_element(r.begin(), r.end()) - *std::min_element(r.begin(), r.end());
    const std::vector<double> fronts = reference.fronts();
    double worst = 0.0;
    for (size_t i = 0; i < ours.x.size(); ++i) {
        const double x = ours.x[i];
        const bool nearFront = std::any_of(fronts.begin(), fronts.end(), [&](double f) {
            return f >= 0 && std::fabs(x - f) < cell * (1 - 1e-9);
        });
        if (!nearFront && x >= from && x < to)
            worst = std::max(worst, std::fabs(ours.values[q][i] - reference.at(q, x)));
    }
    return worst / scale;
}
