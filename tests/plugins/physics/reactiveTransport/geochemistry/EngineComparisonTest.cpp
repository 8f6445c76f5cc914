// The calcite-dolomite column at 20 shifts on the real IPhreeqc (the module of this build) and on
// the built-in engine (the module built beside it on geochem/), on the built-in engine's
// database and on PHREEQC's phreeqc.dat (read from the shared reference data; skipped without
// it): every profile within 1 % of its range at every node, and the calcite front and the ends
// of the dolomite zone within one cell of each other.
#include "ColumnProfile.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
const double cell = 0.01;

ColumnProfile columnOn(const QString& plugins, const QString& database)
{
    ColumnRun column(QString(), QStringLiteral("model.physics.attributes.iPhreeqcDataBase = '%1'").arg(database),
                     plugins);
    EXPECT_TRUE(column.ran) << plugins.toStdString() << ": " << column.run.error().toStdString();
    return column.ran ? nodeProfile(column.run) : ColumnProfile();
}

// The largest |a - b| over the nodes, as a share of b's range.
double largestDifference(const ColumnProfile& a, const ColumnProfile& b, ColumnProfile::Quantity q)
{
    const std::vector<double>& v = b.values[q];
    const double scale = *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    double worst = 0.0;
    for (size_t i = 0; i < a.x.size(); ++i)
        worst = std::max(worst, std::fabs(a.values[q][i] - v[i]));
    return worst / scale;
}

class EngineComparison : public testing::TestWithParam<const char*>
{
};
}

TEST_P(EngineComparison, ColumnProfilesAgreeNodeByNode)
{
    const QString database = QString::fromUtf8(GetParam());
    if (!QFileInfo::exists(database))
        GTEST_SKIP() << "database not found: " << GetParam();
    const ColumnProfile real = columnOn(pluginDirectory(), database);
    const ColumnProfile builtIn = columnOn(QStringLiteral(BUILTIN_PLUGIN_DIR), database);
    ASSERT_EQ(real.x.size(), 51u);
    ASSERT_EQ(builtIn.x, real.x);

    const std::vector<double> fronts = real.fronts(), builtInFronts = builtIn.fronts();
    std::printf("[ fronts   ] real calcite from %.3f m, dolomite %.3f to %.3f m; built-in %.3f, %.3f to %.3f m\n",
                fronts[0], fronts[1], fronts[2], builtInFronts[0], builtInFronts[1], builtInFronts[2]);
    for (size_t i = 0; i < fronts.size(); ++i)
        EXPECT_NEAR(builtInFronts[i], fronts[i], cell * (1 + 1e-9)) << "front " << i;
    for (int q = 0; q < ColumnProfile::NumQuantities; ++q) {
        const double worst = largestDifference(builtIn, real, ColumnProfile::Quantity(q));
        std::printf("[ profile  ] %-8s built-in against real: %.3f %% of the range\n", ColumnProfile::names[q],
                    100 * worst);
        EXPECT_LE(worst, 0.01) << ColumnProfile::names[q];
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, EngineComparison,
                         testing::Values(KAVRA_GEOCHEM_DATABASE, GEOCHEM_REFERENCE_DATABASE));
