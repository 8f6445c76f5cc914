// The calcite-dolomite column (models/calcite-dolomite-column) through the host's run loop, the
// module and its engine, against the reference run of the same column by PHREEQC's own
// transport (tests/geochem/column/profiles.tsv, 50 mixing cells, t = 21333 s): a 0.5 m column
// of calcite flushed with 1 mmol/L MgCl2, equilibrium with calcite and dolomite at every node.
// The run writes its profiles with the reference's as CSV into the test's build folder
// (calcite-dolomite-column-profiles.csv).
#include "KvElementMesh.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"
#include "ModelRunner.h"
#include "Unit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
const int EqRxn = 6;
// Species of "C": Ca, Cl, Mg, C, Fe, Na, H+ (mol/m3).
const int Ca = 0, Cl = 1, Mg = 2, C = 3;
const double present = 1e-6;  // mol: a mineral counts as present above this

// One profile along the column: position, Ca, Mg, Cl, C (mol/kgw), Calcite, Dolomite (mol).
struct Profile
{
    std::vector<double> x, ca, mg, cl, c, calcite, dolomite;

    // The first and the last position where a mineral is present, -1 when nowhere.
    static std::pair<double, double> zone(const std::vector<double>& x, const std::vector<double>& mineral)
    {
        std::pair<double, double> z(-1.0, -1.0);
        for (size_t i = 0; i < x.size(); ++i)
            if (mineral[i] > present) {
                if (z.first < 0)
                    z.first = x[i];
                z.second = x[i];
            }
        return z;
    }
};

Profile reference()
{
    QFile file(QStringLiteral(GEOCHEM_COLUMN_REFERENCE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    Profile p;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split('\t');
        if (f.size() < 8)
            continue;
        p.x.push_back(f[0].toDouble());
        p.ca.push_back(f[1].toDouble());
        p.mg.push_back(f[2].toDouble());
        p.cl.push_back(f[3].toDouble());
        p.c.push_back(f[4].toDouble());
        p.calcite.push_back(f[6].toDouble());
        p.dolomite.push_back(f[7].toDouble());
    }
    return p;
}

// The node values along the bottom row of the column (y = 0), in mol/kgw and mol.
Profile nodeProfile(KvModelRun& run)
{
    std::unique_ptr<KvValueAccessor> coordinates(run.mesh()->nodeCoordAccessor(Unit("m"), KvLogCategory("Kavra")));
    const KvValueAccessor* concentrations = run.physics()->svAc(0);
    const KvValueAccessor* phases = run.physics()->nodeAttrAc(EqRxn);
    Profile p;
    for (int node = 0; node < run.mesh()->numNodes(); ++node) {
        if (coordinates->value(node)[1] != 0.0)
            continue;
        const double* values = concentrations->value(node);
        p.x.push_back(coordinates->value(node)[0]);
        p.ca.push_back(values[Ca] / 1000);
        p.mg.push_back(values[Mg] / 1000);
        p.cl.push_back(values[Cl] / 1000);
        p.c.push_back(values[C] / 1000);
        p.calcite.push_back(phases->value(node)[0]);
        p.dolomite.push_back(phases->value(node)[2]);
    }
    return p;
}

// Linear interpolation of a reference column at x (its end values beyond its ends).
double at(const Profile& p, const std::vector<double>& values, double x)
{
    if (x <= p.x.front())
        return values.front();
    for (size_t i = 1; i < p.x.size(); ++i)
        if (x <= p.x[i])
            return values[i - 1] + (values[i] - values[i - 1]) * (x - p.x[i - 1]) / (p.x[i] - p.x[i - 1]);
    return values.back();
}

// The smallest and largest reference values within shift of x.
std::pair<double, double> within(const Profile& p, const std::vector<double>& values, double x, double shift)
{
    std::pair<double, double> range(at(p, values, x), at(p, values, x));
    for (int k = -10; k <= 10; ++k) {
        const double v = at(p, values, x + shift * k / 10);
        range = {std::min(range.first, v), std::max(range.second, v)};
    }
    return range;
}

void writeProfiles(const QString& fileName, const Profile& ours, const Profile& ref)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    out << "x_m,Ca,Mg,Cl,C,Calcite,Dolomite,Ca_reference,Mg_reference,Cl_reference,C_reference\n";
    for (size_t i = 0; i < ours.x.size(); ++i) {
        const double x = ours.x[i];
        out << QString::number(x, 'g', 10);
        for (double v : {ours.ca[i], ours.mg[i], ours.cl[i], ours.c[i], ours.calcite[i], ours.dolomite[i], at(ref, ref.ca, x),
                         at(ref, ref.mg, x), at(ref, ref.cl, x), at(ref, ref.c, x)})
            out << ',' << QString::number(v, 'g', 10);
        out << '\n';
    }
}
}

TEST(CalciteDolomiteColumn, CalciteFrontAndDolomiteZoneLieWhereTheReferenceHasThem)
{
    const QString here = QDir::currentPath();
    QTemporaryDir work;
    ASSERT_TRUE(QDir::setCurrent(work.path()));  // the node files go to the working directory
    KvModelRun run(pluginDirectory(), KvLogCategory("Kavra"));
    const bool ran = run.loadFile(QStringLiteral(CALCITE_DOLOMITE_MODEL)) && run.run(work.filePath("column.csv"));
    QDir::setCurrent(here);
    ASSERT_TRUE(ran) << run.error().toStdString();
    EXPECT_NEAR(run.simulationData().currentTime(), 21333.33, 0.01);
    EXPECT_TRUE(QFile::exists(work.filePath("calcite51.sel")));
    EXPECT_TRUE(QFile::exists(work.filePath("reaction101.dmp")));

    const Profile ours = nodeProfile(run);
    const Profile ref = reference();
    ASSERT_EQ(ours.x.size(), 51u);
    writeProfiles(QStringLiteral(COLUMN_PROFILES_CSV), ours, ref);

    // Positions within one cell (0.01 m): our values sit at the nodes, the reference's at the
    // cell centres half a cell away, and our inlet prescribes the inflow at x = 0 where the
    // reference lets it in by flux.
    const double cell = 0.01;
    const auto calcite = Profile::zone(ours.x, ours.calcite), refCalcite = Profile::zone(ref.x, ref.calcite);
    const auto dolomite = Profile::zone(ours.x, ours.dolomite), refDolomite = Profile::zone(ref.x, ref.dolomite);
    std::printf("[ fronts   ] calcite from %.3f m (reference %.3f m); dolomite %.3f to %.3f m (reference %.3f to %.3f m)\n",
                calcite.first, refCalcite.first, dolomite.first, dolomite.second, refDolomite.first, refDolomite.second);
    EXPECT_NEAR(calcite.first, refCalcite.first, cell);
    EXPECT_DOUBLE_EQ(calcite.second, 0.5);
    EXPECT_NEAR(dolomite.first, refDolomite.first, cell);
    EXPECT_NEAR(dolomite.second, refDolomite.second, cell);

    // Every profile within 5 % of its scale (inflow Mg and Cl, the Ca peak, the pore water's C,
    // the minerals' largest amounts) of the reference somewhere within one cell of the node.
    struct Check
    {
        const char* name;
        const std::vector<double>& values;
        const std::vector<double>& reference;
        double scale;
    };
    const Check checks[] = {{"Ca", ours.ca, ref.ca, 2.7e-4},           {"Mg", ours.mg, ref.mg, 1e-3},
                            {"Cl", ours.cl, ref.cl, 2e-3},             {"C", ours.c, ref.c, 1.23e-4},
                            {"Calcite", ours.calcite, ref.calcite, 1.22e-4}, {"Dolomite", ours.dolomite, ref.dolomite, 6.8e-5}};
    for (const Check& check : checks) {
        double worst = 0.0;
        for (size_t i = 0; i < ours.x.size(); ++i) {
            const auto range = within(ref, check.reference, ours.x[i], cell);
            worst = std::max({worst, range.first - check.values[i], check.values[i] - range.second});
        }
        std::printf("[ profile  ] %-8s %.2f %% of %.3g\n", check.name, 100 * worst / check.scale, check.scale);
        EXPECT_LE(worst, 0.05 * check.scale) << check.name;
    }
}
