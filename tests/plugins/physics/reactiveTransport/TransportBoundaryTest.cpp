// Border contributions and prescribed values of the transport physics.
#include "KvBoundaryCondition.h"
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemVectorSet.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

using namespace TransportModels;

namespace {
// A loaded two-cell strip [0, 2] x [0, 1] with the given physics attributes, properties,
// initial values and boundary conditions.
struct Strip
{
    // A two-cell Quad4 strip with a single species by default. attributes are appended after
    // reactionMatrix, with a comma only when they are non-empty. loaded is recorded rather than
    // asserted, and each test checks it.
    Strip(const QString& properties, const QString& initial, const QString& bc, const QString& attributes = "",
          const QString& reaction = "{{0}}")
        : runner(model(StructuredMesh(KvQuad4, {2, 1, 1}, {2.0, 1.0, 1.0}).lua(),
                       QString("{ type = 'linear', attributes = { reactionMatrix = %1%2 }, properties = {{ %3 }},"
                               " stateVars = { C = %4 }, bc = { %5 } }")
                           .arg(reaction, attributes.isEmpty() ? "" : ", " + attributes, properties, initial, bc),
                       "{ steady = true }"))
    {
        loaded = runner.load();
    }

    KvpFemPhysicsCommon* physics() { return runner.model().physics(); }

    // The border arrays of the first item of the condition of a type.
    void fillBorder(int type, arma::uword size)
    {
        const KvBoundaryCondition* bc = physics()->boundaryCondition(type);
        const auto* element = dynamic_cast<const KvElement*>(runner.model().mesh()->cell(bc->cell(0, 0)));
        matrices.prepare(size);
        vectors.prepare(size);
        matrices.array(0).fill(7.0);
        vectors.array(0).fill(7.0);
        physics()->fillElementDataForBc(element, bc, 0, 0, bc->border(0, 0), matrices, vectors);
    }

    // Collects the outputs of fixedNodalDofsBc; flag is set through the pointer passed to it.
    struct Prescribed
    {
        QList<int> nodes, dofs;
        QList<double> values;
        bool flag = false;
        bool result = false;
    };
    Prescribed prescribed()
    {
        Prescribed p;
        p.result = physics()->fixedNodalDofsBc(p.nodes, p.dofs, p.values, &p.flag);
        return p;
    }

    ModelRunner runner;
    bool loaded = false;
    KvpFemMatrixSet matrices{{0, 1}};
    KvpFemVectorSet vectors{{0, 1}};
};
}

TEST(TransportBoundary, SurfaceFluxSplitsOverTheEdgeNodes)
{
    Strip s("D = 1e-3, k = 1, phi = 0.3, h = 2, v = {0, 0}", "0", "{ type = 'surface flux', borders = 'xmax', q = 0.25 }");
    ASSERT_TRUE(s.loaded) << s.runner.error().toStdString();
    // Index 1 is the surface flux condition in this strip; one species on four nodes gives 4
    // entries.
    s.fillBorder(1, 4);
    // The edge of length 1 on x = 2 joins local nodes 1 and 2 of the second cell: q L h / 2 each.
    EXPECT_TRUE(arma::approx_equal(s.vectors.array(0), arma::vec{0.0, 0.25, 0.25, 0.0}, "absdiff", 1e-15));
    // With no velocity, the flux only loads the vector, and the matrix is cleared.
    EXPECT_EQ(arma::abs(s.matrices.array(0)).max(), 0.0);
}

TEST(TransportBoundary, SurfaceFluxCarriesTheOutflowWithTheVelocity)
{
    Strip s("D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0.5, 0}", "0", "{ type = 'surface flux', borders = 'xmax', q = 0 }");
    ASSERT_TRUE(s.loaded) << s.runner.error().toStdString();
    s.fillBorder(1, 4);
    // (v . n) N N' integrated over the edge: the lumped sum is v . n times the length.
    EXPECT_NEAR(arma::accu(s.matrices.array(0)), 0.5, 1e-15);
    // With q = 0 there is no load; only the outflow term enters the matrix.
    EXPECT_EQ(arma::abs(s.vectors.array(0)).max(), 0.0);
}

TEST(TransportBoundary, MixedConditionReadsThreeCoefficientsPerSpecies)
{
    Strip s("D = 0, k = 1, phi = 0.3, h = 1, v = {0, 0}", "{0, 0}",
            "{ type = 'third kind boundary', borders = 'xmax', ['C-q'] = {{0, 0}, {0, 0}, {1, 3}} }", "",
            "{{0,0},{0,0}}");
    ASSERT_TRUE(s.loaded) << s.runner.error().toStdString();
    // Two species on four nodes give 8 entries, ordered node by node with species 0 first. Node 1
    // gets 1 × 1 / 2 = 0.5 and 3 × 1 / 2 = 1.5.
    s.fillBorder(2, 8);
    // c2 of species k is a flux: c2 L / 2 at the two edge nodes.
    EXPECT_TRUE(arma::approx_equal(s.vectors.array(0), arma::vec{0, 0, 0.5, 1.5, 0.5, 1.5, 0, 0}, "absdiff", 1e-15));
}

TEST(TransportBoundary, FixedConcentrationWithoutFlowAddsNothingButPrescribes)
{
    // With D = 0 and no flow, the fixed concentration adds no border terms and only prescribes
    // values.
    Strip s("D = 0, k = 1, phi = 0.3, h = 1, v = {0, 0}", "0", "{ type = 'fixed concentration', borders = 'xmin', C = 2 }");
    ASSERT_TRUE(s.loaded) << s.runner.error().toStdString();
    s.fillBorder(0, 4);
    EXPECT_EQ(arma::abs(s.matrices.array(0)).max(), 0.0);
    EXPECT_EQ(arma::abs(s.vectors.array(0)).max(), 0.0);
    const Strip::Prescribed p = s.prescribed();
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.values, (QList<double>{2.0, 2.0}));
    // The two xmin nodes at y = 0 and y = 1, both on dof 0.
    EXPECT_EQ(p.dofs, (QList<int>{0, 0}));
}

TEST(TransportBoundary, FixedConcentrationOfTwoSpeciesPrescribesEachNodeAndSpecies)
{
    Strip s("D = 0, k = 1, phi = 0.3, h = 1, v = {0, 0}", "{0, 0}",
            "{ type = 'fixed concentration', borders = 'xmin', C = {1, 2} }", "", "{{0,0},{0,0}}");
    ASSERT_TRUE(s.loaded) << s.runner.error().toStdString();
    const Strip::Prescribed p = s.prescribed();
    ASSERT_EQ(p.nodes.size(), 4);
    EXPECT_EQ(p.nodes[0], p.nodes[1]);
    EXPECT_EQ(p.nodes[2], p.nodes[3]);
    EXPECT_NE(p.nodes[0], p.nodes[2]);
    // Each node appears once per species, with species 0 first.
    EXPECT_EQ(p.dofs, (QList<int>{0, 1, 0, 1}));
    EXPECT_EQ(p.values, (QList<double>{1, 2, 1, 2}));
}

TEST(TransportBoundary, NodeConcentrationsOfEveryKindAreAllApplied)
{
    // A scalar node condition and a border condition: both are prescribed, whatever their order.
    Strip scalar("D = 0, k = 1, phi = 0.3, h = 1, v = {0, 0}", "0",
                 "{ type = 'node concentration', nodes = 'xmax', C = 3 }, "
                 "{ type = 'fixed concentration', borders = 'xmin', C = 1 }");
    ASSERT_TRUE(scalar.loaded) << scalar.runner.error().toStdString();
    const Strip::Prescribed p = scalar.prescribed();
    // The two xmax nodes at 3 and the two xmin nodes at 1.
    EXPECT_EQ(p.values.count(3.0), 2);
    EXPECT_EQ(p.values.count(1.0), 2);

    // A vector node condition of two species prescribes entry k for species k.
    Strip vector("D = 0, k = 1, phi = 0.3, h = 1, v = {0, 0}", "{0, 0}",
                 "{ type = 'node concentration', nodes = 'xmax', C = {4, 5} }", "", "{{0,0},{0,0}}");
    ASSERT_TRUE(vector.loaded) << vector.runner.error().toStdString();
    const Strip::Prescribed q = vector.prescribed();
    EXPECT_EQ(q.dofs, (QList<int>{0, 1, 0, 1}));
    EXPECT_EQ(q.values, (QList<double>{4, 5, 4, 5}));
    // Without the Alkalanity attribute the flag stays false.
    EXPECT_FALSE(q.flag);
}

TEST(TransportBoundary, AlkalinityPrescribesTheBoundarySolutionAndSetsTheFlag)
{
    // With Alkalanity set, the node concentrations are not returned. The call reports through the
    // flag instead.
    Strip s("D = 0, k = 1, phi = 0.3, h = 1, v = {0, 0}", "{0, 0}",
            "{ type = 'node concentration', nodes = 'xmax', C = {4, 5} }", "Alkalanity = true", "{{0,0},{0,0}}");
    ASSERT_TRUE(s.loaded) << s.runner.error().toStdString();
    const Strip::Prescribed p = s.prescribed();
    EXPECT_TRUE(p.flag);
    EXPECT_TRUE(p.nodes.isEmpty());  // no boundary solution yet
}

TEST(TransportBoundary, NodeConditionGivesZeroBorderArrays)
{
    // D, v and q are all non-zero, so any border term from the node condition would show in the
    // arrays.
    Strip s("D = 1, k = 1, phi = 0.3, h = 1, v = {1, 0}", "0", "{ type = 'node concentration', nodes = 'xmax', C = 3 }, "
                                                              "{ type = 'surface flux', borders = 'xmax', q = 1 }");
    ASSERT_TRUE(s.loaded) << s.runner.error().toStdString();
    const KvBoundaryCondition* nodeCondition = s.physics()->boundaryCondition(3);
    const KvBoundaryCondition* flux = s.physics()->boundaryCondition(1);
    const auto* element = dynamic_cast<const KvElement*>(s.runner.model().mesh()->cell(flux->cell(0, 0)));
    s.matrices.prepare(4);
    s.vectors.prepare(4);
    s.matrices.array(0).fill(7.0);
    s.vectors.array(0).fill(7.0);
    // The node condition is applied on the flux condition's border; it must still clear both
    // arrays, so it contributes only prescribed values.
    s.physics()->fillElementDataForBc(element, nodeCondition, 0, 0, flux->border(0, 0), s.matrices, s.vectors);
    EXPECT_EQ(arma::abs(s.matrices.array(0)).max(), 0.0);
    EXPECT_EQ(arma::abs(s.vectors.array(0)).max(), 0.0);
}
