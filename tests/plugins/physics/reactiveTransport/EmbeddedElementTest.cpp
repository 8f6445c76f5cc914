// Layouts, integration-point values, element and end arrays, and prescribed values of the
// interface and pipe physics, on small loaded models.
#include "KvBoundaryCondition.h"
#include "KvElement.h"
#include "KvElementDof.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvIntegrationRule.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemVectorSet.h"
#include "LogCapture.h"
#include "NetworkMeshes.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

using namespace NetworkMeshes;
using namespace TransportModels;

namespace {
const double pi = 3.141592653589793;

// A loaded model with the element arrays of its cells.
struct Loaded
{
    Loaded(const QString& mesh, const QString& physics) : runner(model(mesh, physics, "{ steady = true }"))
    {
        loaded = runner.load();
    }

    KvpFemPhysicsCommon* physics() { return runner.model().physics(); }
    const KvElement* element(int id) { return dynamic_cast<const KvElement*>(runner.model().mesh()->cell(id)); }

    void fill(int id)
    {
        const arma::uword size = arma::uword(physics()->dofMapping(element(id)->type())->nodesWithDofs().size());
        matrices.prepare(size);
        vectors.prepare(size);
        physics()->fillElementData(element(id), matrices, vectors);
    }

    // The arrays of the first cell of the condition of a type.
    int fillEnd(int type)
    {
        const KvBoundaryCondition* bc = physics()->boundaryCondition(type);
        const KvElement* cell = element(bc->cell(0, 0));
        matrices.prepare(arma::uword(cell->numNodes()));
        vectors.prepare(arma::uword(cell->numNodes()));
        matrices.array(0).fill(7.0);
        vectors.array(0).fill(7.0);
        return physics()->fillElementDataForBc(cell, bc, 0, 0, bc->border(0, 0), matrices, vectors);
    }

    ModelRunner runner;
    bool loaded = false;
    KvpFemMatrixSet matrices{{0, 1}};
    KvpFemVectorSet vectors{{0, 1}};
};

QString pipePhysics(const QString& attributes, const QString& properties, const QString& bc = "",
                    const QString& gauss = "")
{
    return QString("{ type = 'pipeFixedReaction', attributes = { %1 }, properties = {{ %2, R = 0 }},"
                   " stateVars = { C = 0 }%3, bc = { %4 } }")
        .arg(attributes, properties, gauss, bc);
}

QString interfacePhysics(const QString& attributes, int dimension, const QString& an = "1e-3", const QString& bc = "")
{
    return QString("{ type = 'interface', attributes = { %1 }, properties = {{ D = 2e-3, k = 1.5, phi = 0.4, An = %2, %3 }},"
                   " stateVars = { C = 0 }, bc = { %4 } }")
        .arg(attributes, an, dimension == 2 ? "h = 0.5, v = {0, 0}" : "v = {0, 0, 0}", bc);
}

QList<int> nodesWithDofs(Loaded& model, KvCellType type)
{
    const KvElementDof* layout = model.physics()->dofMapping(type);
    return layout ? layout->nodesWithDofs() : QList<int>{-1};
}
}

TEST(EmbeddedLayouts, InterfacesAndPipesPlaceTheirDegreesOfFreedom)
{
    Loaded fracture(closedFracture(2, 1.0, {1.0, 0.0}).lua, interfacePhysics("isoParametric = false", 2));
    ASSERT_TRUE(fracture.loaded) << fracture.runner.error().toStdString();
    EXPECT_EQ(nodesWithDofs(fracture, KvInterface4), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(nodesWithDofs(fracture, KvInterface6), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(nodesWithDofs(fracture, KvInterface8).size(), 8);
    EXPECT_EQ(fracture.physics()->dofMapping(KvInterface6), fracture.physics()->dofMapping(KvInterface6));
    EXPECT_EQ(fracture.physics()->dofMapping(KvQuad4), nullptr);

    Loaded pipe(pipeChain(KvLine3, 2, 1.0, {1.0, 0.0}).lua,
                pipePhysics("isoParametric = false", "D = 1e-9, k = 1, phi = 1, h = 1, v = {0, 0}, Dp = 0.05"));
    ASSERT_TRUE(pipe.loaded) << pipe.runner.error().toStdString();
    EXPECT_EQ(nodesWithDofs(pipe, KvLine3), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pipe.physics()->dofMapping(KvInterface4), nullptr);
}

TEST(EmbeddedPoints, ApertureAndDiameterReachEveryIntegrationPoint)
{
    // An aperture that depends on position is taken on the mid-plane of the open fracture
    // (z = 0), in the attribute "An" and its companion.
    Loaded fracture(fractureStrip(2, 1.0, 0.5, 0.01, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}).lua,
                    interfacePhysics("", 3, "function(x, y, z) return 1e-3 * (1 + x + 100 * z) end"));
    ASSERT_TRUE(fracture.loaded) << fracture.runner.error().toStdString();
    const KvIntegrationRule& rule = KvIntegrationRule::elementRule(KvInterface8);
    for (int id = 0; id < 2; ++id)
        for (int j = 0; j < rule.numPoints(); ++j) {
            const double x = 0.5 * id + 0.25 * (1.0 + rule.point(j)(0));
            EXPECT_NEAR(fracture.physics()->gaussAttrAc(1)->scalarValueAt(fracture.element(id), j), 1e-3 * (1 + x), 1e-15);
            EXPECT_EQ(fracture.physics()->gaussAttrAc(2)->scalarValueAt(fracture.element(id), j),
                      fracture.physics()->gaussAttrAc(1)->scalarValueAt(fracture.element(id), j));
        }

    // A diameter of a pipe model that names the attribute "Dp".
    Loaded pipe(pipeChain(KvLine3, 2, 1.0, {0.0, 1.0}).lua,
                pipePhysics("", "D = 1e-9, k = 1, phi = 1, h = 1, v = {0, 0}, Dp = 0.05", "", ", gaussAttributes = { Dp = 0 }"));
    ASSERT_TRUE(pipe.loaded) << pipe.runner.error().toStdString();
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(pipe.physics()->gaussAttrAc(1)->scalarValueAt(pipe.element(1), j), 0.05);
        EXPECT_EQ(pipe.physics()->gaussAttrAc(2)->scalarValueAt(pipe.element(1), j), 0.05);
    }
}

namespace {
// One cell of each type: the transport of a constant field vanishes, dispersion is symmetric
// and the storage sums to phi R times the cell's measure (h length, area, or A length).
struct ElementCase
{
    const char* name;
    QString mesh;
    QString physics;
    double storage;
};

const arma::vec tilted = direction({1.0, -2.0, 2.0});
const double A = pi / 4 * 0.1 * 0.1;
const ElementCase elementCases[] = {
    {"type 9", closedFracture(1, 2.0, direction({3.0, 4.0})).lua, interfacePhysics("", 2), 0.4 * 1.5 * 0.5 * 2.0},
    {"type 10", openFracture(1, 2.0, 0.01).lua, interfacePhysics("", 2), 0.4 * 1.5 * 0.5 * 2.0},
    {"type 17", fractureStrip(1, 2.0, 0.5, 0.01, tilted, direction({2.0, 1.0, 0.0})).lua, interfacePhysics("", 3),
     0.4 * 1.5 * 2.0 * 0.5},
    {"type 0", pipeChain(KvLine2, 1, 2.0, tilted).lua,
     pipePhysics("", "D = 2e-3, k = 1.5, phi = 0.4, v = {0, 0, 0}, Dp = 0.1"), 0.4 * 1.5 * A * 2.0},
    {"type 1", pipeChain(KvLine3, 1, 2.0, direction({1.0, 1.0})).lua,
     pipePhysics("", "D = 2e-3, k = 1.5, phi = 0.4, h = 1, v = {0, 0}, Dp = 0.1"), 0.4 * 1.5 * A * 2.0},
};
}

TEST(EmbeddedElement, ConstantFieldsStaySymmetricDispersionAndStorageSumToTheVolume)
{
    for (const ElementCase& c : elementCases) {
        Loaded model(c.mesh, c.physics);
        ASSERT_TRUE(model.loaded) << c.name << ": " << model.runner.error().toStdString();
        model.fill(0);
        const arma::mat& K = model.matrices.array(0);
        EXPECT_GT(arma::abs(K).max(), 0.0) << c.name;
        EXPECT_LT(arma::abs(arma::sum(K, 1)).max(), 1e-15) << c.name;
        EXPECT_LT(arma::abs(K - K.t()).max(), 1e-15) << c.name;
        EXPECT_NEAR(arma::accu(model.matrices.array(1)), c.storage, 1e-14) << c.name;
    }
}

TEST(EmbeddedElement, PipeAdvectionTakesTheVelocityAlongThePipe)
{
    // Any velocity across the pipe is ignored: v = 3 t + 4 n gives the arrays of v = 3 t.
    const arma::vec t = direction({1.0, 2.0}), n{-t(1), t(0)};
    auto stiffness = [&](const arma::vec& v) {
        Loaded model(pipeChain(KvLine2, 1, 1.0, t).lua,
                     pipePhysics("", QString("D = 1e-3, k = 1, phi = 0.5, h = 1, Dp = 0.1, v = {%1, %2}").arg(v(0), 0, 'g', 17).arg(v(1), 0, 'g', 17)));
        EXPECT_TRUE(model.loaded) << model.runner.error().toStdString();
        model.fill(0);
        return arma::mat(model.matrices.array(0));
    };
    const arma::mat along = stiffness(3 * t);
    EXPECT_LT(arma::abs(stiffness(3 * t + 4 * n) - along).max(), 1e-15);
    // Advection alone: K(a, b) = -v A int N_a' N_b, columns of -+ v A / 2.
    const arma::mat advection = along - stiffness(arma::vec(2, arma::fill::zeros));
    EXPECT_TRUE(arma::approx_equal(advection, 3 * A / 2 * arma::mat{{1, 1}, {-1, -1}}, "absdiff", 1e-15));
}

TEST(PipeEnds, SurfaceFluxAddsTheRateAndTheAdvectiveOutflow)
{
    const arma::vec t = direction({3.0, 4.0});
    Loaded model(pipeChain(KvLine2, 2, 1.0, t).lua,
                 pipePhysics("", "D = 1e-3, k = 1, phi = 0.5, h = 1, Dp = 0.1, v = {0.3, 0.4}",
                             "{ type = 'surface flux / cell', cells = {{ cell = 1, Cells_Node = 0, q = 2 }} }"));
    ASSERT_TRUE(model.loaded) << model.runner.error().toStdString();
    EXPECT_EQ(model.fillEnd(5), 0);
    // At the first end the outward normal is -t: n . v = -0.5.
    EXPECT_TRUE(arma::approx_equal(model.vectors.array(0), arma::vec{2.0, 0.0}, "absdiff", 0.0));
    EXPECT_TRUE(arma::approx_equal(model.matrices.array(0), -0.5 * A * arma::mat{{1, 0}, {0, 0}}, "absdiff", 1e-17));
}

TEST(PipeEnds, DispersiveTermIsTheSameAlongEveryDirectionAndForEveryDispersionForm)
{
    // qm = (0, 1, 0) at the second end of a pipe of length 0.5: f = -A D N (dN/ds)', N = (0, 1).
    const double D = 2e-3, L = 0.5;
    const arma::mat expected = A * D / L * arma::mat{{0, 0}, {1, -1}};
    const QString bc = "{ type = 'mixed boundary condition / cell', cells = {{ cell = 1, Cells_Node = 1, qm = {0, 1, 0} }} }";
    const struct
    {
        const char* name;
        arma::vec t;
        const char* attributes;
    } cases[] = {{"along x", {1.0, 0.0}, ""},
                 {"along y", {0.0, 1.0}, ""},
                 {"tilted", direction({1.0, 1.0}), ""},
                 {"along y, multiDispersion", {0.0, 1.0}, "multiDispersion = true"}};
    for (const auto& c : cases) {
        Loaded model(pipeChain(KvLine2, 1, L, c.t).lua,
                     pipePhysics(c.attributes, QString("D = %1, k = 1, phi = 0.5, h = 1, Dp = 0.1, v = {0, 0}").arg(D), bc));
        ASSERT_TRUE(model.loaded) << model.runner.error().toStdString();
        EXPECT_EQ(model.fillEnd(6), 0);
        EXPECT_TRUE(arma::approx_equal(model.matrices.array(0), expected, "absdiff", 1e-17)) << c.name;
        EXPECT_EQ(arma::abs(model.vectors.array(0)).max(), 0.0) << c.name;
    }
}

TEST(PipeEnds, OtherConditionsAndBadEndsLeaveZeroArrays)
{
    // The transport's own "surface flux" on a border group of a pipe is refused, naming the
    // condition to use; handed to the routine anyway it adds nothing.
    LogCapture log("ReactiveTransport.4");
    const Mesh chain = pipeChain(KvLine2, 2, 1.0, {1.0, 0.0});
    Loaded border(chain.lua.chopped(2) + ", borders = { outlet = {2, 2} } }",
                  pipePhysics("", "D = 1e-3, k = 1, phi = 0.5, h = 1, Dp = 0.1, v = {1, 0}",
                              "{ type = 'surface flux', borders = 'outlet', q = 1 }"));
    EXPECT_FALSE(border.loaded);
    EXPECT_EQ(log.texts("ReactiveTransport.4"),
              QStringList{"ReactiveTransport: the condition \"surface flux\" is not applied to pipes; use \"surface flux / "
                          "cell\" instead."});
    EXPECT_EQ(border.fillEnd(1), 0);
    EXPECT_EQ(arma::abs(border.matrices.array(0)).max(), 0.0);
    EXPECT_EQ(arma::abs(border.vectors.array(0)).max(), 0.0);

    // An end other than 0 or 1 fails the checks; handed to the routine anyway it is refused.
    log.clear();
    Loaded bad(chain.lua, pipePhysics("", "D = 1e-3, k = 1, phi = 0.5, h = 1, Dp = 0.1, v = {1, 0}",
                                      "{ type = 'surface flux / cell', cells = {{ cell = 2, Cells_Node = 2, q = 1 }} }"));
    ASSERT_FALSE(bad.loaded);
    log.clear();
    EXPECT_EQ(bad.fillEnd(5), 2);
    EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{"ReactiveTransport: Unexpected border = 2. It should be 0 or 1"});
    EXPECT_EQ(arma::abs(bad.matrices.array(0)).max(), 0.0);
    EXPECT_EQ(arma::abs(bad.vectors.array(0)).max(), 0.0);
}

TEST(CellConditions, PrescribeTheSelectedNodeWithTheValueThere)
{
    struct Prescribed
    {
        QList<int> nodes, dofs;
        QList<double> values;
    };
    auto prescribed = [](Loaded& model) {
        Prescribed p;
        EXPECT_TRUE(model.physics()->fixedNodalDofsBc(p.nodes, p.dofs, p.values, nullptr));
        return p;
    };
    const QString C = "function(x, y, z) return 1 + x + 10 * y end";
    // Type 9 cell 2 of a fracture along y = 0: "Cells_Node" 1 is edge 0-1, its second node the
    // cell's node 1 (mesh node 3, at x = 1); "Cells_Node" 3 is edge 2-3, node 3 (mesh node 2).
    Loaded fracture(closedFracture(2, 1.0, {1.0, 0.0}).lua,
                    interfacePhysics("", 2, "1e-3",
                                     QString("{ type = 'fixed concentration / cell', cells = {{ cell = 2, Cells_Node = 1, C = %1 },"
                                             " { cell = 2, Cells_Node = 3, C = 4 }} }").arg(C)));
    ASSERT_TRUE(fracture.loaded) << fracture.runner.error().toStdString();
    const Prescribed f = prescribed(fracture);
    EXPECT_EQ(f.nodes, (QList<int>{2, 1}));
    EXPECT_EQ(f.dofs, (QList<int>{0, 0}));
    EXPECT_EQ(f.values, (QList<double>{2.0, 4.0}));

    // A pipe end: "Cells_Node" 1 of cell 1 is its second node (mesh node 2, at y = 0.5).
    Loaded pipe(pipeChain(KvLine3, 2, 2.0, {0.0, 1.0}).lua,
                pipePhysics("", "D = 1e-3, k = 1, phi = 0.5, h = 1, Dp = 0.1, v = {0, 0}",
                            QString("{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 1, C = %1 }} }").arg(C)));
    ASSERT_TRUE(pipe.loaded) << pipe.runner.error().toStdString();
    const Prescribed p = prescribed(pipe);
    EXPECT_EQ(p.nodes, (QList<int>{2}));
    EXPECT_EQ(p.dofs, (QList<int>{0}));
    EXPECT_EQ(p.values, (QList<double>{11.0}));
}
