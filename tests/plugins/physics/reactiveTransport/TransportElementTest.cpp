// Element arrays of the transport physics on single elements.
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemVectorSet.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

using namespace TransportModels;

namespace {
// One element of a loaded model with the element arrays for it.
struct ElementArrays
{
    // Builds and loads the model; on failure element stays null and loaded stays false, so each
    // test asserts loaded before calling fill, which passes element on unchecked.
    ElementArrays(const StructuredMesh& mesh, const QString& physics)
        : runner(model(mesh.lua(), physics, "{ steady = true }"))
    {
        loaded = runner.load();
        if (!loaded)
            return;
        element = dynamic_cast<const KvElement*>(runner.model().mesh()->cell(0));
    }

    // Fills the arrays of cell 0 with size dofs; the in-use flags as given.
    void fill(arma::uword size, bool stiffness = true, bool capacity = true, bool rhs = true, bool flux = true)
    {
        matrices.setInUse(0, stiffness);
        matrices.setInUse(1, capacity);
        vectors.setInUse(0, rhs);
        vectors.setInUse(1, flux);
        matrices.prepare(size);
        vectors.prepare(size);
        runner.model().physics()->fillElementData(element, matrices, vectors);
    }

    // Owns the loaded model; element points into its mesh and is valid only while this object
    // lives.
    ModelRunner runner;
    bool loaded = false;
    const KvElement* element = nullptr;
    // Matrix 0 is the stiffness K and matrix 1 the capacity M; vector 0 is the right-hand side and
    // vector 1 the flux.
    KvpFemMatrixSet matrices{{0, 1}};
    KvpFemVectorSet vectors{{0, 1}};
};

// The default reaction "{{0}}" means one species without reaction; attributes join after the
// reaction matrix with a comma only when given, so physics("isoParametric = false", ...) yields
// "reactionMatrix = {{0}}, isoParametric = false".
QString physics(const QString& attributes, const QString& properties, const QString& initial,
                const QString& reaction = "{{0}}")
{
    return QString("{ type = 'linear', attributes = { reactionMatrix = %1%2 }, properties = {{ %3 }},"
                   " stateVars = { C = %4 } }")
        .arg(reaction, attributes.isEmpty() ? "" : ", " + attributes, properties, initial);
}
}

TEST(TransportElement, DispersionIsSymmetricAndConservesMass)
{
    // A rectangle with a full dispersion tensor and an oblique velocity.
    ElementArrays a(StructuredMesh(KvQuad4, {1, 1, 1}, {2.0, 1.0, 1.0}),
                    physics("", "D = {{2e-3, 5e-4}, {5e-4, 1e-3}}, k = 1, phi = 0.3, h = 1, v = {1e-3, 2e-4}", "0"));
    ASSERT_TRUE(a.loaded) << a.runner.error().toStdString();
    // Four dofs: the four nodes of the Quad4, with one species.
    a.fill(4);
    const arma::mat& K = a.matrices.array(0);
    // Every column sums to zero (no mass is made inside); the dispersion part is symmetric
    // and its rows sum to zero, so a constant field feels only advection.
    EXPECT_LT(arma::abs(arma::sum(K, 0)).max(), 1e-15);
    // The same element and tensor with zero velocity isolate the dispersion part, which the first
    // array mixes with advection.
    ElementArrays pure(StructuredMesh(KvQuad4, {1, 1, 1}, {2.0, 1.0, 1.0}),
                       physics("", "D = {{2e-3, 5e-4}, {5e-4, 1e-3}}, k = 1, phi = 0.3, h = 1, v = {0, 0}", "0"));
    ASSERT_TRUE(pure.loaded);
    pure.fill(4);
    const arma::mat& Kd = pure.matrices.array(0);
    EXPECT_LT(arma::abs(Kd - Kd.t()).max(), 1e-18);
    EXPECT_LT(arma::abs(arma::sum(Kd, 1)).max(), 1e-18);
}

TEST(TransportElement, CapacitySumsToPorosityRetardationAndVolume)
{
    // In 2-D the volume is the area times the thickness h = 1.5; in 3-D the third size, 0.5, is
    // the depth and no thickness applies. For Tri6 the expected volume is half the rectangle,
    // which is taken to be the area of cell 0.
    const struct
    {
        KvCellType type;
        double volume;  // of the cell, thickness included
    } cases[] = {{KvQuad4, 2.0 * 3.0 * 1.5}, {KvQuad9, 2.0 * 3.0 * 1.5}, {KvTri6, 0.5 * 2.0 * 3.0 * 1.5},
                 {KvHex8, 2.0 * 3.0 * 0.5}, {KvHex20, 2.0 * 3.0 * 0.5}};
    for (const auto& c : cases) {
        const StructuredMesh mesh(c.type, {1, 1, 1}, {2.0, 3.0, 0.5});
        const QString v = mesh.dimension() == 2 ? "{0, 0}" : "{0, 0, 0}";
        ElementArrays a(mesh, physics("", "D = 1e-3, k = 2.5, phi = 0.3, h = 1.5, v = " + v, "0"));
        ASSERT_TRUE(a.loaded) << a.runner.error().toStdString();
        const arma::uword size = arma::uword(KvCellGeometry(c.type).numNodes());
        a.fill(size);
        // With k as the retardation, the entries of M add up to phi * k * volume: for Quad4, 0.3 *
        // 2.5 * 9 = 6.75.
        EXPECT_NEAR(arma::accu(a.matrices.array(1)), 0.3 * 2.5 * c.volume, 1e-12) << KvCellGeometry(c.type).name();
    }
}

TEST(TransportElement, ThicknessScalesTwoDimensionalArraysOnly)
{
    // Uses EXPECT_TRUE rather than ASSERT_TRUE, since an ASSERT cannot be used in a lambda that
    // returns a value; it returns K and M side by side.
    auto arrays = [](KvCellType type, double h) {
        const StructuredMesh mesh(type, {1, 1, 1}, {1.0, 1.0, 1.0});
        const QString v = mesh.dimension() == 2 ? "{1e-3, 0}" : "{1e-3, 0, 0}";
        ElementArrays a(mesh, physics("", QString("D = 1e-3, k = 1, phi = 0.3, h = %1, v = %2").arg(h).arg(v), "0"));
        EXPECT_TRUE(a.loaded) << a.runner.error().toStdString();
        const arma::uword size = arma::uword(KvCellGeometry(type).numNodes());
        a.fill(size);
        return arma::mat(arma::join_rows(a.matrices.array(0), a.matrices.array(1)));
    };
    // Doubling h doubles both arrays of the Quad4 but leaves those of the Hex8 as they are.
    EXPECT_LT(arma::abs(arrays(KvQuad4, 2.0) - 2.0 * arrays(KvQuad4, 1.0)).max(), 1e-18);
    EXPECT_LT(arma::abs(arrays(KvHex8, 2.0) - arrays(KvHex8, 1.0)).max(), 0.0 + 1e-18);
}

TEST(TransportElement, SpeciesShareBlocksOrTakeTheirOwn)
{
    ElementArrays shared(StructuredMesh(KvQuad4, {1, 1, 1}, {1.0, 1.0, 1.0}),
                         physics("", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", "{0, 0}", "{{0,0},{0,0}}"));
    ASSERT_TRUE(shared.loaded) << shared.runner.error().toStdString();
    shared.fill(8);
    const arma::mat& K = shared.matrices.array(0);
    // Dofs interleave the species per node: species 0 sits at 0, 2, 4, 6 and species 1 at 1, 3, 5,
    // 7.
    const arma::uvec s0 = arma::regspace<arma::uvec>(0, 2, 6), s1 = arma::regspace<arma::uvec>(1, 2, 7);
    // Shared coefficients give identical diagonal blocks, and the zero reaction matrix leaves no
    // coupling between the species.
    EXPECT_TRUE(arma::approx_equal(arma::mat(K(s0, s0)), arma::mat(K(s1, s1)), "absdiff", 0.0));
    EXPECT_EQ(arma::abs(arma::mat(K(s0, s1))).max(), 0.0);

    // With multiRetardation, k = {1, 3} gives species 1 three times the capacity of species 0.
    ElementArrays own(StructuredMesh(KvQuad4, {1, 1, 1}, {1.0, 1.0, 1.0}),
                      physics("multiRetardation = true", "D = 1e-3, k = {1, 3}, phi = 0.3, h = 1, v = {1e-3, 0}", "{0, 0}",
                              "{{0,0},{0,0}}"));
    ASSERT_TRUE(own.loaded) << own.runner.error().toStdString();
    own.fill(8);
    const arma::mat& M = own.matrices.array(1);
    EXPECT_TRUE(arma::approx_equal(arma::mat(M(s1, s1)), arma::mat(3.0 * M(s0, s0)), "reldiff", 1e-14));
}

TEST(TransportElement, FluxVectorIsTheStiffnessAppliedToTheNodeValues)
{
    const StructuredMesh mesh(KvQuad4, {1, 1, 1}, {1.0, 1.0, 1.0});
    const QString model = physics("", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 5e-4}",
                                  "function(x, y) return 1 + x + 2 * y end", "{{-1e-4}}");
    ElementArrays full(mesh, model);
    ASSERT_TRUE(full.loaded) << full.runner.error().toStdString();
    full.fill(4);
    arma::vec c(4);
    // Node values of the initial field 1 + x + 2y, picked up through the global id of each local
    // node.
    for (int a = 0; a < 4; ++a)
        c(arma::uword(a)) = full.runner.species(0)(arma::uword(full.element->node(a)));
    // A second load of the same model, filled with only the flux vector in use, so the flux cannot
    // come from a stiffness array filled alongside it.
    ElementArrays fluxOnly(mesh, model);
    ASSERT_TRUE(fluxOnly.loaded);
    fluxOnly.fill(4, false, false, false, true);
    EXPECT_LT(arma::abs(fluxOnly.vectors.array(1) - full.matrices.array(0) * c).max(), 1e-15);
    // The stiffness stays zero when it is not in use.
    EXPECT_EQ(arma::abs(fluxOnly.matrices.array(0)).max(), 0.0);
}

TEST(TransportElement, LinearReactionEntersTheStiffnessPerSpeciesPair)
{
    // Species 0 decays into species 1: K(2k, 2l) += 0.1 P, K(2k + 1, 2l) -= 0.1 P with
    // P = sum W N N' (the capacity of phi = 1, R = 1).
    ElementArrays a(StructuredMesh(KvQuad4, {1, 1, 1}, {1.0, 2.0, 1.0}),
                    physics("", "D = 0, k = 1, phi = 1, h = 1, v = {0, 0}", "{0, 0}", "{{-0.1, 0}, {0.1, 0}}"));
    ASSERT_TRUE(a.loaded) << a.runner.error().toStdString();
    a.fill(8);
    const arma::mat& K = a.matrices.array(0);
    const arma::uvec s0 = arma::regspace<arma::uvec>(0, 2, 6), s1 = arma::regspace<arma::uvec>(1, 2, 7);
    // D = 0 and v = 0 leave only the reaction in K, and phi = k = 1 make the species 0 block of M
    // equal to P.
    const arma::mat P = a.matrices.array(1)(s0, s0);
    // The matrix entry -0.1 gives +0.1 P, so K carries minus the reaction matrix times P; the zero
    // second column of the reaction matrix leaves the columns of species 1 empty.
    EXPECT_LT(arma::abs(arma::mat(K(s0, s0)) - 0.1 * P).max(), 1e-15);
    EXPECT_LT(arma::abs(arma::mat(K(s1, s0)) + 0.1 * P).max(), 1e-15);
    EXPECT_EQ(arma::abs(arma::mat(K.cols(s1))).max(), 0.0);
}

TEST(TransportElement, WithoutIsoParametricAQuadraticElementUsesItsVertices)
{
    ElementArrays a(StructuredMesh(KvQuad8, {1, 1, 1}, {1.0, 1.0, 1.0}),
                    physics("isoParametric = false", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0}", "0"));
    ASSERT_TRUE(a.loaded) << a.runner.error().toStdString();
    // A Quad8 with isoParametric off carries dofs only at its four vertices, so four are filled,
    // and M sums to phi * k * area * h = 0.3 * 1 * 1 * 1.
    a.fill(4);
    const arma::mat& M = a.matrices.array(1);
    EXPECT_EQ(M.n_rows, 4u);
    EXPECT_NEAR(arma::accu(M), 0.3, 1e-14);
}

TEST(TransportElement, EachMaterialKeepsItsOwnValues)
{
    // Two equal squares of materials 1 and 2; material 2 has three times the dispersion and
    // twice the retardation. Filled in turn, neither cell takes the other's values.
    const QString mesh = "{ nodes = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},"
                         " cells = {{ type = 4, nodes = {1, 2, 5, 4,  2, 3, 6, 5}, material = {1, 2} }} }";
    const QString physics = "{ type = 'linear', attributes = { reactionMatrix = {{0}} },"
                            " properties = {{ D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0} },"
                            " { D = 3e-3, k = 2, phi = 0.3, h = 1, v = {0, 0} }}, stateVars = { C = 0 } }";
    ModelRunner runner(model(mesh, physics, "{ steady = true }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    // Fresh sets on each call, so nothing carries over from one fill to the next through the
    // arrays.
    auto arrays = [&runner](int cell) {
        KvpFemMatrixSet matrices{{0, 1}};
        KvpFemVectorSet vectors{{0, 1}};
        matrices.prepare(4);
        vectors.prepare(4);
        runner.model().physics()->fillElementData(dynamic_cast<const KvElement*>(runner.model().mesh()->cell(cell)),
                                                  matrices, vectors);
        return arma::mat(arma::join_rows(matrices.array(0), matrices.array(1)));
    };
    // Cell 0 is filled again after cell 1, so any state the physics kept from cell 1 would show.
    const arma::mat first = arrays(0), second = arrays(1), firstAgain = arrays(0);
    // Columns 0 to 3 hold K and 4 to 7 hold M; with zero velocity K is all dispersion and scales
    // by 3, and M scales by the retardation ratio 2.
    EXPECT_TRUE(arma::approx_equal(second.cols(0, 3), 3.0 * first.cols(0, 3), "reldiff", 1e-14));
    EXPECT_TRUE(arma::approx_equal(second.cols(4, 7), 2.0 * first.cols(4, 7), "reldiff", 1e-14));
    // Exact equality: refilling cell 0 must reproduce its arrays bit for bit.
    EXPECT_TRUE(arma::approx_equal(firstAgain, first, "absdiff", 0.0));
}
