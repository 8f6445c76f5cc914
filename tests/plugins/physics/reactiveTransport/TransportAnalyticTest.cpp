// End-to-end runs of the transport physics through the host's run loop, against closed forms.
#include "KvCellGeometry.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstdio>

using namespace TransportModels;

namespace {
// Prints the measured error even when the test passes, so accuracy can be followed between runs.
void report(const char* what, double error)
{
    std::printf("[ error    ] %s: %.3e\n", what, error);
}

// Builds an n by n Lua table of zeros; for example, n = 2 gives "{{0,0},{0,0}}".
QString zeroReaction(int n)
{
    QStringList rows;
    for (int i = 0; i < n; ++i) {
        QStringList row;
        for (int j = 0; j < n; ++j)
            row << "0";
        rows << "{" + row.join(",") + "}";
    }
    return "{" + rows.join(",") + "}";
}
}

// Parameterised over cell types, so that one body checks every continuum element.
class SteadyLinearDiffusion : public ::testing::TestWithParam<KvCellType>
{
};

TEST_P(SteadyLinearDiffusion, ReproducesTheLinearProfileBetweenFixedBorders)
{
    const KvCellType type = GetParam();
    const StructuredMesh mesh(type, {3, 2, 2}, {1.0, 0.5, 0.5});
    // The velocity table needs one entry per mesh dimension, so 2D and 3D cell types get different
    // literals.
    const QString velocity = mesh.dimension() == 2 ? "{0, 0}" : "{0, 0, 0}";
    // With no flow, no reaction, C = 1 on xmin and C = 0 on xmax, the steady solution is exactly 1
    // - x. Every element type reproduces a linear field, so the error can only come from rounding,
    // which is why the tolerance is 1e-12.
    const QString physics =
        QString("{ type = 'linear', attributes = { reactionMatrix = {{0}} },"
                " properties = {{ D = 1e-3, k = 1, phi = 0.3, h = 2, v = %1 }}, stateVars = { C = 0.5 },"
                " bc = { { type = 'fixed concentration', borders = 'xmin', C = 1 },"
                "        { type = 'fixed concentration', borders = 'xmax', C = 0 } } }")
            .arg(velocity);
    ModelRunner runner(model(mesh.lua(), physics, "{ steady = true }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    // The largest nodal difference from 1 - x, taken over every node including mid nodes.
    const double error = arma::abs(runner.species(0) - (1.0 - runner.coordinates().col(0))).max();
    report(KvCellGeometry(type).name(), error);
    EXPECT_LT(error, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(EveryContinuumType, SteadyLinearDiffusion,
                         ::testing::Values(KvQuad4, KvQuad8, KvQuad9, KvTri3, KvTri6, KvHex8, KvHex20, KvHex27));

// With isoParametric off, the mid nodes are filled from the vertices. Because 1 - x is linear, a
// correct fill still matches it at every node.
TEST(SteadyLinearDiffusion, VertexInterpolationFillsTheMidNodes)
{
    const StructuredMesh mesh(KvQuad8, {4, 2, 1}, {1.0, 0.5, 1.0});
    ModelRunner runner(model(mesh.lua(),
                             "{ type = 'linear', attributes = { isoParametric = false, reactionMatrix = {{0}} },"
                             " properties = {{ D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0} }}, stateVars = { C = 0.5 },"
                             " bc = { { type = 'node concentration', nodes = 'xmin', C = 1 },"
                             "        { type = 'node concentration', nodes = 'xmax', C = 0 } } }",
                             "{ steady = true }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    EXPECT_LT(arma::abs(runner.species(0) - (1.0 - runner.coordinates().col(0))).max(), 1e-12);
}

TEST(TransientDiffusion, VertexInterpolationFillsTheMidNodesAtTheLastStep)
{
    // Quad8 cells of width h in x: a mid node lies halfway between two vertices of its edge,
    // along x (rows y = 0 and 0.5) or along y (at x = i h); its value is their mean after the
    // last of several steps.
    const double h = 0.25;
    // Four Quad8 cells of width 0.25 in one row of height 0.5.
    const StructuredMesh mesh(KvQuad8, {4, 1, 1}, {1.0, 0.5, 1.0});
    // Starts from C = 0 with C = 1 held at xmin and runs three steps of 100 up to the single
    // output at 300.
    ModelRunner runner(model(mesh.lua(),
                             "{ type = 'linear', attributes = { isoParametric = false, reactionMatrix = {{0}} },"
                             " properties = {{ D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0} }}, stateVars = { C = 0 },"
                             " bc = { { type = 'node concentration', nodes = 'xmin', C = 1 } } }",
                             "{ start = 0, stop = 300, step = 100, output = { 300 } }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const arma::mat X = runner.coordinates();
    const arma::vec c = runner.species(0);
    // Returns NaN unless exactly one node lies at (x, y), so a missing or duplicated node makes
    // the comparison below fail.
    auto valueAt = [&](double x, double y) {
        const arma::uvec at = arma::find(arma::abs(X.col(0) - x) < 1e-9 && arma::abs(X.col(1) - y) < 1e-9);
        return at.n_elem == 1 ? c(at(0)) : arma::datum::nan;
    };
    int midNodes = 0;
    for (arma::uword i = 0; i < X.n_rows; ++i) {
        // cells counts widths from the origin. A mid node on a horizontal edge sits at (i + 0.5)
        // h, which has fractional part 0.5, while vertices and vertical-edge mid nodes sit at
        // whole multiples. For example, x = 0.125 gives cells = 0.5, so alongX holds and the mean
        // is taken of the nodes at x = 0 and x = 0.25.
        const double x = X(i, 0), y = X(i, 1), cells = x / h;
        const bool alongX = std::fabs(cells - std::round(cells)) > 0.25, alongY = std::fabs(y - 0.25) < 1e-9;
        if (!alongX && !alongY)
            continue;
        const double mean = alongX ? 0.5 * (valueAt(x - h / 2, y) + valueAt(x + h / 2, y))
                                   : 0.5 * (valueAt(x, 0.0) + valueAt(x, 0.5));
        EXPECT_NEAR(c(i), mean, 1e-14) << "node at " << x << ", " << y;
        ++midNodes;
    }
    // 8 mid nodes on horizontal edges (4 cells times 2 rows) plus 5 on the vertical edges at x =
    // 0, 0.25, ..., 1.
    EXPECT_EQ(midNodes, 13);
    // The front has moved in, so that a stale fill would show.
    EXPECT_GT(valueAt(h, 0.0), 0.05);
    EXPECT_LT(valueAt(h, 0.0), 0.95);
}

TEST(SteadyAdvectionDispersion, FollowsTheExponentialProfile)
{
    // phi D c'' - q c' = 0 on [0, 1] with c(0) = 1, c(1) = 0: c = (e^(Pe x) - e^Pe) / (1 - e^Pe).
    const double phi = 0.25, D = 1e-4, q = 5e-4, pe = q / (phi * D);
    // 50 Quad9 cells of 0.02, one cell thick, so the problem is one-dimensional in x.
    const StructuredMesh mesh(KvQuad9, {50, 1, 1}, {1.0, 0.02, 1.0});
    // v carries the flux q and the equation multiplies D by phi, so Pe = q / (phi D) = 5e-4 /
    // (0.25 × 1e-4) = 20.
    ModelRunner runner(model(mesh.lua(),
                             QString("{ type = 'linear', attributes = { reactionMatrix = {{0}} },"
                                     " properties = {{ D = %1, k = 1, phi = %2, h = 1, v = {%3, 0} }}, stateVars = { C = 0 },"
                                     " bc = { { type = 'fixed concentration', borders = 'xmin', C = 1 },"
                                     "        { type = 'fixed concentration', borders = 'xmax', C = 0 } } }")
                                 .arg(D)
                                 .arg(phi)
                                 .arg(q),
                             "{ steady = true }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const arma::vec x = runner.coordinates().col(0);
    // The closed form evaluated at each node's x coordinate.
    const arma::vec exact = (arma::exp(pe * x) - std::exp(pe)) / (1.0 - std::exp(pe));
    const double error = arma::abs(runner.species(0) - exact).max();
    report("steady advection-dispersion, Pe 20", error);
    EXPECT_LT(error, 2e-3);
}

namespace {
// A column of 5 mm cells: inlet fixed at 1, free outflow, Courant number 0.5.
struct ColumnCase
{
    const char* name;
    // Passed to the physics as the property k and to ogataBanks as the retardation.
    double R;
    double mu;  // first-order decay rate of the dissolved species
};

// The front stays well inside the column, so that its free outlet does not show.
const double porosity = 0.3, poreVelocity = 1e-5, dispersion = 1e-7, columnLength = 1.0, step = 250.0;
}

// Parameterised over ColumnCase, so the plain, retarded and decaying columns share one body.
class OgataBanks : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(OgataBanks, CrankNicolsonColumnMatchesTheClosedForm)
{
    const ColumnCase c = GetParam();
    // 200 cells over 1 m gives the 5 mm cells; 1e-5 × 250 / 0.005 = 0.5 is the stated Courant
    // number.
    const StructuredMesh mesh = column(200, columnLength);
    const double endTime = 4e4 * c.R;  // the front at 0.4 m
    // The source -lambda c is not multiplied by the porosity: mu = lambda / phi.
    const QString physics =
        QString("{ type = 'linear', attributes = { reactionMatrix = {{%1}} },"
                " properties = {{ D = %2, k = %3, phi = %4, h = 1, v = {%5, 0} }}, stateVars = { C = 0 },"
                " bc = { { type = 'fixed concentration', borders = 'xmin', C = 1 },"
                "        { type = 'surface flux', borders = 'xmax', q = 0 } } }")
            .arg(-c.mu * porosity)
            .arg(dispersion)
            .arg(c.R)
            .arg(porosity)
            .arg(porosity * poreVelocity);
    // For R = 1 this is 4e4 / 250 = 160 steps.
    ModelRunner runner(model(mesh.lua(), physics, QString("{ start = 0, stop = %1, step = %2 }").arg(endTime).arg(step)));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const arma::vec x = runner.coordinates().col(0);
    const arma::vec C = runner.species(0);
    // The maximum error over every node against the closed form that includes decay.
    double error = 0.0;
    for (arma::uword i = 0; i < x.n_elem; ++i)
        error = std::max(error, std::abs(C(i) - ogataBanks(x(i), endTime, poreVelocity, dispersion, c.R, c.mu)));
    report(c.name, error);
    EXPECT_LE(error, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Columns, OgataBanks,
                         ::testing::Values(ColumnCase{"Ogata-Banks", 1.0, 0.0},
                                           ColumnCase{"Ogata-Banks, retardation 2", 2.0, 0.0},
                                           ColumnCase{"Ogata-Banks, first-order decay", 1.0, 2e-5}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) {
                             // The names must differ between cases: R > 1 takes precedence, then
                             // mu > 0, otherwise "Plain".
                             return std::string(info.param.R > 1 ? "Retarded" : info.param.mu > 0 ? "Decaying" : "Plain");
                         });

TEST(MultiSpecies, ThreeSpeciesWithTheirOwnDispersionAndRetardation)
{
    // At 6e4 s the fronts reach 1e-5 × 6e4 / R, that is 0.6, 0.3 and 0.4 m.
    const double D[3] = {1e-7, 2e-7, 1.5e-7}, R[3] = {1.0, 2.0, 1.5}, endTime = 6e4;
    const StructuredMesh mesh = column(200, columnLength);
    // With multiDispersion and multiRetardation, D and k become one entry per species. The zero 3
    // by 3 reaction matrix leaves the species uncoupled, so each can be compared with a
    // single-species closed form.
    const QString physics =
        QString("{ type = 'linear', attributes = { multiDispersion = true, multiRetardation = true, reactionMatrix = %1 },"
                " properties = {{ D = {%2, %3, %4}, k = {%5, %6, %7}, phi = %8, h = 1, v = {%9, 0} }},"
                " stateVars = { C = {0, 0, 0} },"
                " bc = { { type = 'fixed concentration', borders = 'xmin', C = {1, 1, 1} },"
                "        { type = 'surface flux', borders = 'xmax', q = {0, 0, 0} } } }")
            .arg(zeroReaction(3))
            .arg(D[0])
            .arg(D[1])
            .arg(D[2])
            .arg(R[0])
            .arg(R[1])
            .arg(R[2])
            .arg(porosity)
            .arg(porosity * poreVelocity);
    ModelRunner runner(model(mesh.lua(), physics, QString("{ start = 0, stop = %1, step = %2 }").arg(endTime).arg(step)));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const arma::vec x = runner.coordinates().col(0);
    for (int k = 0; k < 3; ++k) {
        const arma::vec C = runner.species(k);
        double error = 0.0;
        for (arma::uword i = 0; i < x.n_elem; ++i)
            error = std::max(error, std::abs(C(i) - ogataBanks(x(i), endTime, poreVelocity, D[k], R[k])));
        // The QByteArray temporary lives until the end of the full expression, so the pointer
        // stays valid for the whole report call.
        report(QString("species %1 of three").arg(k + 1).toUtf8().constData(), error);
        EXPECT_LE(error, 2e-3) << "species " << k;
    }
}

TEST(DecayChain, TwoMembersInABatchFollowBateman)
{
    // phi dA/dt = -l1 A, phi dB/dt = l1 A - l2 B: rates k = l / phi.
    const double phi = 0.4, l1 = 4e-5, l2 = 1e-5, k1 = l1 / phi, k2 = l2 / phi, T = 2e4;
    // No boundary conditions, no velocity and a uniform start make every node an independent
    // batch, so each node must follow the same ODE.
    const StructuredMesh mesh(KvQuad4, {2, 2, 1}, {1.0, 1.0, 1.0});
    // Row k of the reaction matrix gives the sources of species k: A loses l1 A, and B gains l1 A
    // while losing l2 B.
    ModelRunner runner(model(mesh.lua(),
                             QString("{ type = 'linear', attributes = { reactionMatrix = {{%1, 0}, {%2, %3}} },"
                                     " properties = {{ D = 1e-9, k = 1, phi = %4, h = 1, v = {0, 0} }},"
                                     " stateVars = { C = {1, 0} } }")
                                 .arg(-l1)
                                 .arg(l1)
                                 .arg(-l2)
                                 .arg(phi),
                             QString("{ start = 0, stop = %1, step = 50 }").arg(T)));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    // The Bateman solution at T. Here k1 = 1e-4 and k2 = 2.5e-5, so A = e^-2.
    const double A = std::exp(-k1 * T), B = k1 / (k2 - k1) * (std::exp(-k1 * T) - std::exp(-k2 * T));
    // The worst error over both species and all nodes.
    const double error = std::max(arma::abs(runner.species(0) - A).max(), arma::abs(runner.species(1) - B).max());
    report("Bateman chain", error);
    EXPECT_LT(error, 1e-5);
}

TEST(GaussianPlume, AnisotropicTensorSpreadsAMovingPulse)
{
    // A pulse of mass m at (x0, 0) at time t0 moves with u and spreads with the tensor D:
    // c = m / (4 pi t sqrt(det D)) exp(-r' D^-1 r / (4 t)), r = (x - x0 - u t, y).
    const double phi = 0.3, u = 1e-5, Dxx = 2e-7, Dxy = 6e-8, Dyy = 8e-8, t0 = 1e4, t1 = 3e4, m = 1.0, x0 = 0.25;
    // 80 by 48 cells over 1 by 0.6; the pulse is centred on y = 0.3, half the height.
    const StructuredMesh mesh(KvQuad4, {80, 48, 1}, {1.0, 0.6, 1.0});
    // Lua time t is shifted by t0, so the start is the plume already spread for t0 rather than a
    // point. q is r' D^-1 r using the 2 by 2 inverse [Dyy, -Dxy; -Dxy, Dxx] / det.
    const QString pulse = QString("function(x, y, z, t) local T = %1 + t; local rx = x - %2 - %3 * T; local ry = y - 0.3;"
                                  " local det = %4 * %5 - %6 * %6;"
                                  " local q = (%5 * rx * rx - 2 * %6 * rx * ry + %4 * ry * ry) / det;"
                                  " return %7 / (4 * math.pi * T * math.sqrt(det)) * math.exp(-q / (4 * T)) end")
                              .arg(t0)
                              .arg(x0)
                              .arg(u)
                              .arg(Dxx)
                              .arg(Dyy)
                              .arg(Dxy)
                              .arg(m);
    // v is phi u, and D is given as the full symmetric tensor.
    ModelRunner runner(model(mesh.lua(),
                             QString("{ type = 'linear', attributes = { reactionMatrix = {{0}} },"
                                     " properties = {{ D = {{%1, %2}, {%2, %3}}, k = 1, phi = %4, h = 1, v = {%5, 0} }},"
                                     " stateVars = { C = %6 } }")
                                 .arg(Dxx)
                                 .arg(Dxy)
                                 .arg(Dyy)
                                 .arg(phi)
                                 .arg(phi * u)
                                 .arg(pulse),
                             QString("{ start = 0, stop = %1, step = 250 }").arg(t1 - t0)));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    // The exact function is defined and called in the model's own Lua state.
    lua_State* L = runner.model().env().state();
    ASSERT_TRUE(runner.model().env().doString("exact = " + pulse, "exact"));
    const arma::mat X = runner.coordinates();
    const arma::vec C = runner.species(0);
    double error = 0.0, peak = 0.0;
    for (arma::uword i = 0; i < X.n_rows; ++i) {
        // Calls exact(x, y, 0, t1 - t0) and pops the result, keeping the stack balanced over the
        // loop.
        lua_getglobal(L, "exact");
        lua_pushnumber(L, X(i, 0));
        lua_pushnumber(L, X(i, 1));
        lua_pushnumber(L, 0.0);
        lua_pushnumber(L, t1 - t0);
        lua_call(L, 4, 1);
        const double exact = lua_tonumber(L, -1);
        lua_pop(L, 1);
        error = std::max(error, std::abs(C(i) - exact));
        peak = std::max(peak, exact);
    }
    // The error is scaled by the exact peak, because the plume's values shrink as it spreads.
    report("Gaussian plume, relative to the peak", error / peak);
    EXPECT_LT(error / peak, 1e-2);
}
