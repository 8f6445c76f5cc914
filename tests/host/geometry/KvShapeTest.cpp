/*
 * Tests the shape functions from KvShape::forType against the node layout of KvCellGeometry. A
 * parameterised fixture holds the geometry and shape of each continuum type. It checks one
 * function per node, partition of unity and the Kronecker property at nodes, and compares
 * derivatives with central differences. It also checks exact gradients of a linear field on a
 * distorted cell, the Jacobian of an affine map and reuse of output storage. Plain tests cover
 * which types have shapes and which share them, measure and tangential derivatives of lines and a
 * quadrilateral embedded in a higher space, the sign rules of determinant and measure, and the
 * errors raised on bad input.
 */
#include "KvCellGeometry.h"
#include "KvShape.h"
#include "ReferenceCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace {

class EveryShape : public testing::TestWithParam<KvCellType>
{
protected:
    // Initialised from GetParam, so each instance of the suite holds the geometry and shape of its
    // own type.
    const KvCellGeometry geometry{GetParam()};
    const KvShape& shape = *KvShape::forType(GetParam());
};

INSTANTIATE_TEST_SUITE_P(Shape, EveryShape, testing::ValuesIn(continuumShapeTypes()),
                         [](const testing::TestParamInfo<KvCellType>& info) {
                             return std::string(KvCellGeometry(info.param).name());
                         });

// Node coordinates of a cell mapped by x = A xi + b, each node then moved by up to 0.08 in every
// coordinate: a distorted cell (curved for quadratic shapes) of positive Jacobian.
arma::mat distortedNodes(const KvCellGeometry& geometry, const arma::mat& A, const arma::vec& b)
{
    // Fixed seed, so every run distorts the nodes the same way.
    std::mt19937 generator(2024);
    std::uniform_real_distribution<double> shift(-0.08, 0.08);
    // One row per node and one column per physical coordinate, the layout jacobian takes.
    arma::mat X(arma::uword(geometry.numNodes()), A.n_rows);
    for (int i = 0; i < geometry.numNodes(); ++i)
    {
        X.row(arma::uword(i)) = (A * geometry.nodeNaturalCoordinates(i) + b).t();
        for (arma::uword k = 0; k < A.n_rows; ++k)
            X(arma::uword(i), k) += shift(generator);
    }
    return X;
}

// A well-conditioned map of the reference cell of dimension d.
arma::mat cellMap(int d)
{
    const arma::mat A{{1.3, 0.2, -0.1}, {-0.25, 0.9, 0.15}, {0.1, -0.2, 1.1}};
    // Leading d x d block; for d = 2 that is {{1.3, 0.2}, {-0.25, 0.9}}, with determinant 1.3 *
    // 0.9 + 0.2 * 0.25 = 1.22.
    return A.submat(0, 0, arma::uword(d - 1), arma::uword(d - 1));
}

} // namespace

TEST_P(EveryShape, FunctionsAreOnePerNode)
{
    EXPECT_EQ(shape.numFunctions(), geometry.numNodes());
    EXPECT_EQ(shape.dimension(), geometry.dimension());
}

TEST_P(EveryShape, PartitionOfUnityAndKroneckerAtNodes)
{
    arma::vec N;
    // Values must sum to 1 at each of 8 points inside the cell.
    for (const arma::vec& xi : interiorPoints(geometry, 8))
    {
        shape.values(xi, N);
        EXPECT_NEAR(arma::accu(N), 1.0, 1e-14);
    }
    for (int i = 0; i < geometry.numNodes(); ++i)
    {
        shape.values(geometry.nodeNaturalCoordinates(i), N);
        // At node i, function i is 1 and every other function is 0.
        arma::vec unit(N.n_elem, arma::fill::zeros);
        unit(arma::uword(i)) = 1;
        EXPECT_TRUE(arma::approx_equal(N, unit, "absdiff", 1e-14)) << "node " << i;
    }
}

TEST_P(EveryShape, DerivativesMatchFiniteDifferences)
{
    const double h = 1e-6;
    arma::vec plus, minus;
    arma::mat dN;
    for (const arma::vec& xi : interiorPoints(geometry, 6))
    {
        // dN has one row per natural direction and one column per function; each row sums to zero
        // because the values sum to 1 everywhere.
        shape.naturalDerivatives(xi, dN);
        EXPECT_LT(arma::abs(arma::sum(dN, 1)).max(), 1e-13);
        for (arma::uword k = 0; k < xi.n_elem; ++k)
        {
            // Central difference along direction k, with error of order h^2.
            arma::vec step(xi.n_elem, arma::fill::zeros);
            step(k) = h;
            shape.values(xi + step, plus);
            shape.values(xi - step, minus);
            const arma::rowvec difference = ((plus - minus) / (2 * h)).t();
            EXPECT_TRUE(arma::approx_equal(dN.row(k), difference, "absdiff", 1e-8)) << "direction " << k;
        }
    }
}

// Cartesian derivatives reproduce the gradient of a linear field exactly on a distorted cell.
TEST_P(EveryShape, LinearPatchOnDistortedCell)
{
    const int d = geometry.dimension();
    const arma::mat A = cellMap(d);
    // For d = 3 the offset is {0.5, 1.0, 1.5} and the gradient {2.0, 0.5, -1.0}.
    const arma::vec b = arma::linspace(0.5, 1.5, arma::uword(d));
    const arma::vec gradient = arma::linspace(2.0, -1.0, arma::uword(d));
    const arma::mat X = distortedNodes(geometry, A, b);
    // Nodal values of the linear field 0.7 + x . gradient; shapes that reproduce linear fields
    // interpolate it exactly, so the derivatives must recover the gradient despite the distortion.
    const arma::vec u = 0.7 + X * gradient;
    arma::mat J, dNdx;
    for (const arma::vec& xi : interiorPoints(geometry, 6))
    {
        shape.jacobian(xi, X, J);
        // The test stops at the first point with a non-positive determinant, since the cartesian
        // derivatives there would not be comparable.
        ASSERT_GT(KvShape::determinant(J), 0);
        shape.cartesianDerivatives(xi, J, dNdx);
        // dNdx has one row per physical direction, so dNdx * u is the gradient vector.
        EXPECT_TRUE(arma::approx_equal(arma::vec(dNdx * u), gradient, "absdiff", 1e-12));
    }
}

TEST_P(EveryShape, AffineJacobianIsTheMap)
{
    const int d = geometry.dimension();
    const arma::mat A = cellMap(d);
    arma::mat X(arma::uword(geometry.numNodes()), arma::uword(d));
    for (int i = 0; i < geometry.numNodes(); ++i)
        X.row(arma::uword(i)) = (A * geometry.nodeNaturalCoordinates(i)).t();
    arma::mat J;
    for (const arma::vec& xi : interiorPoints(geometry, 3))
    {
        shape.jacobian(xi, X, J);
        // J(k, j) is dx_j / dxi_k, the transpose of A; the measure matches the determinant because
        // det(A) is positive for each d.
        EXPECT_TRUE(arma::approx_equal(J, A.t().eval(), "absdiff", 1e-13));
        EXPECT_NEAR(KvShape::determinant(J), arma::det(A), 1e-13);
        EXPECT_NEAR(KvShape::measure(J), arma::det(A), 1e-13);
    }
}

TEST_P(EveryShape, OutputsKeepTheirStorageWhenSized)
{
    const arma::vec xi = interiorPoints(geometry, 1)[0];
    // Starts at size 3, so values must resize it to numFunctions on the first call.
    arma::vec N(3, arma::fill::zeros);
    shape.values(xi, N);
    ASSERT_EQ(N.n_elem, arma::uword(shape.numFunctions()));
    const double* values = N.memptr();
    arma::mat dN;
    shape.naturalDerivatives(xi, dN);
    const double* derivatives = dN.memptr();
    // With the outputs already sized, calls at a new point must write into the same buffers, which
    // the address checks confirm.
    shape.values(xi + 0.01, N);
    shape.naturalDerivatives(xi + 0.01, dN);
    EXPECT_EQ(N.memptr(), values);
    EXPECT_EQ(dN.memptr(), derivatives);
}

TEST(KvShape, ShapesOfEveryType)
{
    // (type, functions of the full shape, of the linear shape; 0: none)
    const std::vector<std::vector<int>> rows{
        {0, 2, 2},   {1, 3, 2},   {2, 0, 0},   {4, 4, 4},   {5, 8, 4},   {6, 9, 4},   {7, 3, 3},
        {8, 6, 3},   {9, 2, 2},   {10, 2, 2},  {11, 0, 0},  {13, 8, 8},  {14, 20, 8}, {15, 27, 8},
        {16, 0, 0},  {17, 4, 4},  {18, 0, 0},  {21, 0, 0},  {22, 0, 0},  {23, 0, 0},  {25, 0, 0},
        {26, 0, 0},  {27, 0, 0},  {28, 0, 0},  {29, 0, 0},  {30, 0, 0},  {31, 0, 0},  {3, 0, 0},
        {12, 0, 0},  {-1, 0, 0},  {32, 0, 0}};
    // A missing shape comes back as null and counts here as 0 functions.
    const auto functions = [](const KvShape* shape) { return shape ? shape->numFunctions() : 0; };
    for (const std::vector<int>& row : rows)
    {
        const KvCellType type = KvCellType(row[0]);
        EXPECT_EQ(functions(KvShape::forType(type)), row[1]) << "type " << row[0];
        EXPECT_EQ(functions(KvShape::linearForType(type)), row[2]) << "type " << row[0];
    }
    // Pointer equality: the two interface types reuse the KvLine2 and KvQuad4 shape objects, and
    // linearForType(KvHex27) is the KvHex8 shape itself.
    EXPECT_EQ(KvShape::forType(KvInterface6), KvShape::forType(KvLine2));
    EXPECT_EQ(KvShape::forType(KvInterface8), KvShape::forType(KvQuad4));
    EXPECT_EQ(KvShape::linearForType(KvHex27), KvShape::forType(KvHex8));
}

TEST(KvShape, MeasureAndTangentialDerivativesOfTiltedLines)
{
    const arma::vec origin{1.0, -2.0, 0.5};
    // Unit tangent (2, -1, 2)/3; in 2D its first two entries are renormalised to (2, -1)/sqrt(5).
    const arma::vec tangent = arma::normalise(arma::vec{2.0, -1.0, 2.0});
    const double length = 3.0;
    const arma::vec gradient{0.4, 1.5, -0.8};
    arma::mat J, dNds;
    for (KvCellType type : {KvLine2, KvLine3})
        for (arma::uword dim : {2u, 3u})
        {
            const KvShape& shape = *KvShape::forType(type);
            const KvCellGeometry geometry(type);
            const arma::vec t = arma::normalise(tangent.head(dim));
            arma::mat X(arma::uword(shape.numFunctions()), dim);
            for (int i = 0; i < shape.numFunctions(); ++i)
            {
                // Puts each node at distance (1 + xi) * length / 2 along t, so xi = -1 maps to the
                // origin, xi = 1 to distance 3, and the KvLine3 middle node to 1.5.
                const double along = 0.5 * length * (1 + geometry.nodeNaturalCoordinates(i)(0));
                X.row(arma::uword(i)) = (origin.head(dim) + along * t).t();
            }
            const arma::vec u = X * gradient.head(dim);
            for (double x : {-0.6, 0.1, 0.9})
            {
                shape.jacobian(arma::vec{x}, X, J);
                // dx/dxi is t * length / 2, so the measure is 1.5 at every point.
                EXPECT_NEAR(KvShape::measure(J), length / 2, 1e-13);
                shape.tangentialDerivatives(arma::vec{x}, J, dNds);
                ASSERT_EQ(dNds.n_rows, 1u);
                // The single row of dNds differentiates along t, which gives gradient . t for the
                // linear field.
                EXPECT_NEAR(arma::as_scalar(dNds * u), arma::dot(gradient.head(dim), t), 1e-12);
            }
        }
}

TEST(KvShape, MeasureAndTangentialDerivativesOfATiltedQuadrilateral)
{
    // Parallelogram with sides a and b in a tilted plane.
    const arma::vec origin{0.3, 1.0, -0.7};
    const arma::vec a{1.0, 2.0, 0.5};
    const arma::vec b{-0.5, 0.4, 1.6};
    const arma::vec gradient{0.9, -1.2, 2.5};
    const KvShape& shape = *KvShape::forType(KvQuad4);
    const KvCellGeometry geometry(KvQuad4);
    arma::mat X(4, 3);
    for (int i = 0; i < 4; ++i)
    {
        const arma::vec xi = geometry.nodeNaturalCoordinates(i);
        // Bilinear map of [-1, 1]^2 onto the parallelogram: xi from -1 to 1 spans a, and eta spans
        // b.
        X.row(arma::uword(i)) = (origin + 0.5 * (1 + xi(0)) * a + 0.5 * (1 + xi(1)) * b).t();
    }
    const arma::vec u = X * gradient;
    const arma::vec e1 = arma::normalise(a);
    // Gram-Schmidt: e2 is b with its e1 part removed, so e1 and e2 form an orthonormal basis of
    // the plane.
    const arma::vec e2 = arma::normalise(b - arma::dot(b, e1) * e1);
    arma::mat J, dNds;
    for (const arma::vec& xi : {arma::vec{0.0, 0.0}, arma::vec{-0.7, 0.4}, arma::vec{0.5, 0.9}})
    {
        shape.jacobian(xi, X, J);
        // J has rows a/2 and b/2, so the measure is |a x b| / 4 at every point.
        EXPECT_NEAR(4 * KvShape::measure(J), arma::norm(arma::cross(a, b)), 1e-13);
        shape.tangentialDerivatives(xi, J, dNds);
        ASSERT_EQ(dNds.n_rows, 2u);
        // The rows of dNds are derivatives along an orthonormal in-plane basis; the test expects
        // the one built from a, then b.
        const arma::vec inPlane = dNds * u;
        EXPECT_NEAR(inPlane(0), arma::dot(gradient, e1), 1e-12);
        EXPECT_NEAR(inPlane(1), arma::dot(gradient, e2), 1e-12);
    }
}

TEST(KvShape, DeterminantIsSignedAndMeasureIsNot)
{
    const arma::mat mirrored{{0.0, 2.0}, {1.0, 0.0}};
    // det {{0, 2}, {1, 0}} = 0 * 0 - 2 * 1 = -2; the measure drops the sign.
    EXPECT_DOUBLE_EQ(KvShape::determinant(mirrored), -2);
    EXPECT_DOUBLE_EQ(KvShape::measure(mirrored), 2);
    EXPECT_DOUBLE_EQ(KvShape::determinant(arma::mat(1, 1, arma::fill::value(-3.0))), -3);
}

TEST(KvShape, RefusesBadArguments)
{
    const KvShape& quad = *KvShape::forType(KvQuad4);
    arma::vec N;
    arma::mat J, dNdx;
    // A 1-component point for a 2D quadrilateral, node coordinates with 3 rows for 4 nodes and a
    // non-square matrix are each refused as invalid arguments.
    EXPECT_THROW(quad.values(arma::vec{0.0}, N), std::invalid_argument);
    EXPECT_THROW(quad.jacobian(arma::vec{0.0, 0.0}, arma::mat(3, 2, arma::fill::ones), J),
                 std::invalid_argument);
    EXPECT_THROW(KvShape::determinant(arma::mat(2, 3, arma::fill::ones)), std::invalid_argument);
    EXPECT_THROW(quad.cartesianDerivatives(arma::vec{0.0, 0.0}, arma::mat(2, 3, arma::fill::ones), dNdx),
                 std::invalid_argument);
    // An all-ones 2 x 2 Jacobian has determinant 0 and cannot be inverted, a domain error; in the
    // 2 x 3 case its rows are parallel, so the surface has no area.
    EXPECT_THROW(quad.cartesianDerivatives(arma::vec{0.0, 0.0}, arma::mat(2, 2, arma::fill::ones), dNdx),
                 std::domain_error);
    EXPECT_THROW(quad.tangentialDerivatives(arma::vec{0.0, 0.0}, arma::mat(2, 3, arma::fill::ones), dNdx),
                 std::domain_error);
}
