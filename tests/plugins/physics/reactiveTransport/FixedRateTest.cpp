// End-to-end runs of the fixed-rate reactions "fixed" and "pipeFixedReaction" against closed forms.
#include "NetworkMeshes.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace NetworkMeshes;
using namespace TransportModels;

namespace {
// Prints each measured error under a tag styled like gtest's own, so that the errors appear in the
// test output.
void report(const QString& what, double error)
{
    std::printf("[ error    ] %s: %.3e\n", what.toUtf8().constData(), error);
}

// Axis of the 2-node pipe chains; it has nonzero components on all three axes, so those pipes run
// oblique to each of them in 3-D.
const arma::vec tilted = direction({1.0, 2.0, 2.0});

// A model of one physics type on a mesh, with its properties, initial values and conditions.
struct RateModel
{
    const char* name;
    QString mesh;
    QString physics;  // type and attributes
    QString properties;
    arma::vec initial;  // c0_k of each species
    arma::vec rates;    // R_k of each species
};

// A single species writes C as a plain number and several species write it as a table; for
// example, initial {1.0, 2.0} gives "C = {1,2}".
QString rateModel(const RateModel& m)
{
    QStringList initial;
    for (double c : m.initial)
        initial << QString::number(c);
    return QString("{ %1, properties = {{ %2 }}, stateVars = { C = %3 } }")
        .arg(m.physics, m.properties, m.initial.n_elem == 1 ? initial[0] : "{" + initial.join(",") + "}");
}

// Batches without flow: phi k dc_k/dt = R_k, so c_k = c0_k + R_k t / (phi k) whatever theta.
const double phi = 0.4, retardation = 2.5, batchTime = 1e4;
// rates holds the expected R of each species. Without multiReaction the scalar R applies to every
// species, so the two-species triangle case lists -3e-5 twice. Every properties string uses k =
// 2.5 and phi = 0.4, matching retardation and phi above.
const RateModel batches[] = {
    {"fixed, one species", StructuredMesh(KvQuad4, {2, 2, 1}, {1.0, 1.0, 1.0}).lua(), "type = 'fixed'",
     "D = 1e-6, k = 2.5, phi = 0.4, h = 2, v = {0, 0}, R = 2e-5", {0.5}, {2e-5}},
    {"fixed, a rate per species", StructuredMesh(KvHex8, {2, 1, 1}, {1.0, 1.0, 1.0}).lua(),
     "type = 'fixed', attributes = { multiReaction = true }",
     "D = 1e-6, k = 2.5, phi = 0.4, v = {0, 0, 0}, R = {1e-5, -2e-5, 0}", {1.0, 1.0, 1.0}, {1e-5, -2e-5, 0.0}},
    {"fixed, one rate for two species", StructuredMesh(KvTri3, {2, 1, 1}, {1.0, 1.0, 1.0}).lua(), "type = 'fixed'",
     "D = 1e-6, k = 2.5, phi = 0.4, h = 1, v = {0, 0}, R = -3e-5", {1.0, 2.0}, {-3e-5, -3e-5}},
    {"pipeFixedReaction, 2-node pipes in 3-D", pipeChain(KvLine2, 3, 1.0, tilted).lua, "type = 'pipeFixedReaction'",
     "D = 1e-6, k = 2.5, phi = 0.4, v = {0, 0, 0}, Dp = 0.1, R = 2e-5", {0.5}, {2e-5}},
    {"pipeFixedReaction, 3-node pipes", pipeChain(KvLine3, 2, 1.0, {0.6, 0.8}).lua, "type = 'pipeFixedReaction'",
     "D = 1e-6, k = 2.5, phi = 0.4, h = 1, v = {0, 0}, Dp = 0.1, R = 2e-5", {0.5}, {2e-5}},
};
}

class FixedRateBatch : public ::testing::TestWithParam<RateModel>
{
};

TEST_P(FixedRateBatch, IsExactForEveryTheta)
{
    const RateModel& m = GetParam();
    // The exact batch solution is linear in time, so explicit, Crank-Nicolson and implicit steps
    // should all reproduce it to round-off.
    for (double theta : {0.0, 0.5, 1.0}) {
        ModelRunner runner(model(m.mesh, rateModel(m),
                                 QString("{ start = 0, stop = %1, step = 500, theta = %2 }").arg(batchTime).arg(theta)));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        ASSERT_TRUE(runner.run()) << runner.error().toStdString();
        const arma::mat C = runner.values();
        // Worked for the first case: 0.5 + 2e-5 * 1e4 / (0.4 * 2.5) = 0.5 + 0.2 = 0.7 at every
        // node.
        const arma::rowvec exact = (m.initial + m.rates * batchTime / (phi * retardation)).t();
        // repmat copies the one row of per-species values to every node row, and the error is the
        // largest deviation over all nodes and species.
        const double error = arma::abs(C - arma::repmat(exact, C.n_rows, 1)).max();
        report(QString("%1, theta %2").arg(m.name).arg(theta), error);
        EXPECT_LT(error, 1e-12) << "theta " << theta;
    }
}

// Cases are named by index, because their descriptive names hold spaces and commas that gtest does
// not accept in parameter names.
INSTANTIATE_TEST_SUITE_P(Reactions, FixedRateBatch, ::testing::ValuesIn(batches),
                         [](const ::testing::TestParamInfo<RateModel>& info) { return "Case" + std::to_string(info.index); });

namespace {
// Steady diffusion with the source between two ends held at 0: phi D c'' + R = 0 on [0, L],
// c = R s (L - s) / (2 phi D), reproduced at the nodes.
const double D = 1e-6, rate = 2e-7, L = 1.0;

struct SteadyCase
{
    const char* name;
    QString mesh;
    // Pipe chains supply the positions along the chain, because those chains do not lie along x.
    arma::vec along;  // position of each node along the profile; empty: its x coordinate
    QString physics;
    QString bc;
};

// Holds node 0 of cell 1 and node 1 of the last cell at zero; the last cell is the chain's cell
// count, 8 or 4.
QString pipeEnds(int lastCell)
{
    return QString("{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 0, C = 0 },"
                   " { cell = %1, Cells_Node = 1, C = 0 }} }")
        .arg(lastCell);
}

const QString borders = "{ type = 'fixed concentration', borders = 'xmin', C = 0 },"
                        " { type = 'fixed concentration', borders = 'xmax', C = 0 }";
// Both chains have total length L, so their ends sit at s = 0 and s = L, where the parabola
// vanishes.
const Mesh chain2 = pipeChain(KvLine2, 8, L, tilted), chain3 = pipeChain(KvLine3, 4, L, {0.0, 1.0});
const SteadyCase steadyCases[] = {
    {"fixed, quad4 column", column(8, L).lua(), {}, "type = 'fixed', properties = {{ D = 1e-6, k = 1, phi = 0.4, h = 1, v = {0, 0}, R = 2e-7 }}", borders},
    {"fixed, hex8 column", StructuredMesh(KvHex8, {8, 1, 1}, {L, 0.1, 0.1}).lua(), {},
     "type = 'fixed', properties = {{ D = 1e-6, k = 1, phi = 0.4, v = {0, 0, 0}, R = 2e-7 }}", borders},
    {"pipeFixedReaction, 2-node pipes in 3-D", chain2.lua, chain2.along,
     "type = 'pipeFixedReaction', properties = {{ D = 1e-6, k = 1, phi = 0.4, v = {0, 0, 0}, Dp = 0.1, R = 2e-7 }}",
     pipeEnds(8)},
    {"pipeFixedReaction, 3-node pipes along y", chain3.lua, chain3.along,
     "type = 'pipeFixedReaction', properties = {{ D = 1e-6, k = 1, phi = 0.4, h = 1, v = {0, 0}, Dp = 0.1, R = 2e-7 }}",
     pipeEnds(4)},
};
}

TEST(FixedRateSteady, DiffusionWithASourceGivesTheParabola)
{
    for (const SteadyCase& c : steadyCases) {
        ModelRunner runner(model(c.mesh, QString("{ %1, stateVars = { C = 0 }, bc = { %2 } }").arg(c.physics, c.bc),
                                 "{ steady = true }"));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        ASSERT_TRUE(runner.run()) << runner.error().toStdString();
        const arma::vec s = c.along.is_empty() ? arma::vec(runner.coordinates().col(0)) : c.along;
        // % is Armadillo's element-wise product. The peak at s = L/2 is 2e-7 * 0.25 / (2 * 0.4 *
        // 1e-6) = 0.0625.
        const arma::vec exact = rate * s % (L - s) / (2.0 * phi * D);
        // Dividing by the peak makes the tolerance relative, independent of the size of the
        // source.
        const double error = arma::abs(runner.species(0) - exact).max() / exact.max();
        report(QString("steady source, %1, relative").arg(c.name), error);
        EXPECT_LT(error, 1e-10) << c.name;
    }
}
