// End-to-end runs of the pipe physics through the host's run loop, against closed forms.
#include "KvCellGeometry.h"
#include "NetworkMeshes.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace NetworkMeshes;
using namespace TransportModels;

namespace {
// Prints the measured error in the style of gtest's output lines, so it shows in the log whether
// or not the test passes.
void report(const QString& what, double error)
{
    std::printf("[ error    ] %s: %.3e\n", what.toUtf8().constData(), error);
}

// A chain of 5 mm node spacing, inlet held at 1, free outflow, Courant number 0.5; the front
// stays well inside the chain.
const double porosity = 0.3, poreVelocity = 1e-5, dispersion = 1e-7, chainLength = 1.0, step = 250.0,
             endTime = 4e4;
// 200 spacings over 1 m give 5 mm. A pore velocity of 1e-5 times a step of 250 s over 5 mm gives
// Courant number 0.5. By 4e4 s the front has moved 1e-5 x 4e4 = 0.4 m, well short of the 1 m end.
const int spacings = 200;

struct Direction
{
    const char* name;
    arma::vec t;
};

// The tilted vector has unit length: cos²30 (cos²45 + sin²45) + sin²30 = 1.
const Direction directions[] = {
    {"along x", {1.0, 0.0}},
    {"along y", {0.0, 1.0}},
    {"tilted 30 degrees in 3-D",
     {std::cos(radians(30)) * std::cos(radians(45)), std::cos(radians(30)) * std::sin(radians(45)), std::sin(radians(30))}},
};

QString vectorText(const arma::vec& v)
{
    QStringList values;
    for (double x : v)
        values << QString::number(x, 'g', 17);
    return "{" + values.join(",") + "}";
}

// The node values of a transport run along a chain of the given cell type and direction.
arma::vec runChain(KvCellType type, const arma::vec& t, const QString& attributes, arma::vec& along)
{
    // A 3-node line adds a middle node, so 100 such cells give the same 201 nodes and 5 mm spacing
    // as 200 two-node cells.
    const int cells = type == KvLine3 ? spacings / 2 : spacings;
    const Mesh mesh = pipeChain(type, cells, chainLength, t);
    along = mesh.along;
    // Node 0 of cell 1, the origin, is held at C = 1, and node 1 of the last cell has zero surface
    // flux. v is given as phi times the pore velocity along t, while the closed form uses the pore
    // velocity itself.
    const QString physics =
        QString("{ type = 'pipeFixedReaction', attributes = { %1 },"
                " properties = {{ D = %2, k = 1, phi = %3, v = %4, Dp = 0.05, R = 0, h = 1 }}, stateVars = { C = 0 },"
                " bc = { { type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 0, C = 1 }} },"
                "        { type = 'surface flux / cell', cells = {{ cell = %5, Cells_Node = 1, q = 0 }} } } }")
            .arg(attributes)
            .arg(dispersion)
            .arg(porosity)
            .arg(vectorText(porosity * poreVelocity * t))
            .arg(cells);
    ModelRunner runner(model(mesh.lua, physics, QString("{ start = 0, stop = %1, step = %2 }").arg(endTime).arg(step)));
    EXPECT_TRUE(runner.load()) << runner.error().toStdString();
    EXPECT_TRUE(runner.run()) << runner.error().toStdString();
    return runner.species(0);
}
}

class PipeChain : public ::testing::TestWithParam<KvCellType>
{
};

TEST_P(PipeChain, OgataBanksAlongEveryDirectionGivesOneProfile)
{
    const KvCellType type = GetParam();
    arma::vec first;
    for (const Direction& direction : directions) {
        arma::vec along;
        const arma::vec C = runChain(type, direction.t, "", along);
        ASSERT_EQ(C.n_elem, along.n_elem);
        // error is the largest deviation over all nodes from the Ogata-Banks profile at each
        // node's distance along the chain.
        double error = 0.0;
        for (arma::uword i = 0; i < along.n_elem; ++i)
            error = std::max(error, std::abs(C(i) - ogataBanks(along(i), endTime, poreVelocity, dispersion, 1.0)));
        report(QString("Ogata-Banks, %1-node pipes %2").arg(KvCellGeometry(type).numNodes()).arg(direction.name), error);
        EXPECT_LE(error, 2e-3) << direction.name;
        // The first direction's profile becomes the reference. Every other direction must
        // reproduce it to 1e-12, so turning the chain changes nothing.
        if (first.is_empty())
            first = C;
        EXPECT_LT(arma::abs(C - first).max(), 1e-12) << direction.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PipeChain, ::testing::Values(KvLine2, KvLine3),
                         [](const ::testing::TestParamInfo<KvCellType>& info) {
                             return std::string(KvCellGeometry(info.param).name());
                         });

TEST(PipeChain, ThreeNodePipesUseTheirFullShapeWithoutIsoParametric)
{
    arma::vec along;
    const arma::vec iso = runChain(KvLine3, {1.0, 0.0}, "", along);
    // along is overwritten by the second run with the same positions, since both chains are
    // identical.
    const arma::vec vertices = runChain(KvLine3, {1.0, 0.0}, "isoParametric = false", along);
    // Setting isoParametric = false must give the default run's node values to 1e-14.
    EXPECT_LT(arma::abs(vertices - iso).max(), 1e-14);
}
