// The example models under models/, run from their files as a user runs them, checked against
// what they model.
#include "KvModelRun.h"
#include "ModelRunner.h"
#include "ResultRows.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <vector>

namespace {
// Runs models/<name>/model.lua into a temporary file and reads the results back.
std::map<double, std::vector<ResultRow>> runExample(const char* name)
{
    QTemporaryDir work;
    const QString output = work.filePath("results.csv");
    KvModelRun run(pluginDirectory(), KvLogCategory("Kavra"));
    const bool ran = run.loadFile(QStringLiteral(EXAMPLE_MODELS_DIR "/%1/model.lua").arg(name)) && run.run(output);
    EXPECT_TRUE(ran) << run.error().toStdString();
    return ran ? readResultRows(output) : std::map<double, std::vector<ResultRow>>();
}

}

TEST(ExampleModels, PlumeFollowsTheOneDimensionalSolutionAlongItsCentreLineEarlyOn)
{
    const auto results = runExample("plume-well");
    ASSERT_EQ(results.size(), 2u);
    const double pore = 1e-5 / 0.25, dispersion = 1.0 * pore, t = 2e5;
    int checked = 0;
    for (const ResultRow& row : results.at(t))
        if (row.y == 20.0 && row.x <= 20.0) {
            EXPECT_NEAR(row.values[0], TransportModels::ogataBanks(row.x, t, pore, dispersion, 1.0), 0.02) << "x = " << row.x;
            ++checked;
        }
    EXPECT_EQ(checked, 21);
    // Later the well takes solute out: downstream of it the plume is poorer than across the
    // centre line.
    double besideWell = 0.0, mirrored = 0.0;
    for (const ResultRow& row : results.at(6e5))
        if (row.x == 27.0 && (row.y == 14.0 || row.y == 26.0))
            (row.y == 14.0 ? besideWell : mirrored) = row.values[0];
    EXPECT_LT(besideWell, mirrored - 0.1);
    for (const auto& [time, rows] : results)
        for (const ResultRow& row : rows) {
            if (row.x == 25.0 && row.y == 14.0) {
                EXPECT_EQ(row.values[0], 0.0) << "the well at t = " << time;
            }
            EXPECT_GT(row.values[0], -0.02);
            EXPECT_LT(row.values[0], 1.02);
        }
}

TEST(ExampleModels, DecayChainParentReachesItsSteadyProfile)
{
    const auto results = runExample("decay-chain-retarded");
    ASSERT_EQ(results.size(), 2u);
    // Steady parent: D c'' - v c' - k lambda c = 0 with c(0) = 1, decaying as exp(m x).
    const double pore = 2e-6 / 0.4, D = 0.01 * pore, decay = std::log(2.0) / 86400.0;
    const double m = (pore - std::sqrt(pore * pore + 4.0 * D * decay)) / (2.0 * D);
    for (const ResultRow& row : results.at(8e5)) {
        if (row.y == 0.0 && row.x <= 1.5) {
            EXPECT_NEAR(row.values[0], std::exp(m * row.x), 0.01 * std::exp(m * row.x) + 1e-3) << "x = " << row.x;
        }
        for (double c : row.values)
            EXPECT_GT(c, -1e-3);
    }
    // The daughters are made in the column and carried out: both present at the outlet.
    for (const ResultRow& row : results.at(8e5))
        if (row.x == 2.0) {
            EXPECT_GT(row.values[1], 0.01);
            EXPECT_GT(row.values[2], 0.01);
        }
}

TEST(ExampleModels, PipeJunctionDissolvesAlongTheFlowAndMixesAtTheJoint)
{
    const auto results = runExample("pipe-junction");
    ASSERT_EQ(results.size(), 2u);
    const std::vector<ResultRow>& rows = results.at(1e5);
    ASSERT_EQ(rows.size(), 61u);
    // Nodes 1..21: branch 1 down to the joint (21); 22..41: branch 2 (22 its inlet, 41 next to
    // the joint); 42..61 the trunk.
    auto c = [&](int node) { return rows[size_t(node - 1)].values[0]; };
    const double equilibrium = 2.0;
    // Dispersion from the joint reaches a few cells up the richer branch 2.
    for (int n = 2; n <= 21; ++n)
        EXPECT_GT(c(n), c(n - 1)) << "branch 1 at node " << n;
    for (int n = 23; n <= 37; ++n)
        EXPECT_GT(c(n), c(n - 1)) << "branch 2 at node " << n;
    EXPECT_GT(c(42), c(21));
    for (int n = 43; n <= 61; ++n)
        EXPECT_GT(c(n), c(n - 1)) << "trunk at node " << n;
    EXPECT_GT(c(21), std::min(c(20), c(41)));
    EXPECT_LT(c(21), std::max(c(20), c(41)));
    EXPECT_LT(c(61), equilibrium);
    EXPECT_NEAR(c(1), 0.0, 1e-12);
    EXPECT_NEAR(c(22), 1.0, 1e-12);
}
