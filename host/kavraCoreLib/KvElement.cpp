/*
 * Builds element geometry on top of the shape and the reference geometry. fillNodeMatrix gathers
 * node coordinates, the shape's values or Jacobian at a natural point turn them into a position or
 * border tangents, and tangents give border normals and measures. Types without a shape share one
 * empty shape, so a reference is always returned.
 */
#include "KvElement.h"

#include "KvShape.h"
#include "KvValueAccessor.h"

namespace {
// The shape of a type without interpolation: no functions.
class EmptyShape : public KvShape
{
public:
    EmptyShape() : KvShape(0, 0) {}
    void values(const arma::vec&, arma::vec& N) const override { N.reset(); }
    void naturalDerivatives(const arma::vec&, arma::mat& dN) const override { dN.reset(); }
};

const KvShape& orEmpty(const KvShape* shape)
{
    static const EmptyShape empty;
    return shape ? *shape : empty;
}

// Natural-coordinate derivative of a border's affine map to the cell, one column per border
// coordinate.
arma::mat borderDirections(const KvCellGeometry& geometry, int border)
{
    // The border map is affine, so the difference of its values at +0.5 and -0.5 along coordinate
    // k is its derivative: for f(s) = a + B s it is B e_k. For a line n is 0 and D has no columns.
    const int n = geometry.dimension() - 1;
    arma::mat D(arma::uword(geometry.naturalDimension()), arma::uword(n));
    for (int k = 0; k < n; ++k) {
        arma::vec plus(arma::uword(n), arma::fill::zeros), minus(arma::uword(n), arma::fill::zeros);
        plus(arma::uword(k)) = 0.5;
        minus(arma::uword(k)) = -0.5;
        D.col(arma::uword(k)) = geometry.borderToNatural(border, plus) - geometry.borderToNatural(border, minus);
    }
    return D;
}
}

const KvShape& KvElement::shape() const
{
    return orEmpty(KvShape::forType(type()));
}

const KvShape& KvElement::linearShape() const
{
    return orEmpty(KvShape::linearForType(type()));
}

arma::vec KvElement::centroidNatural() const
{
    const KvCellGeometry g = geometry();
    arma::vec c(arma::uword(g.naturalDimension()), arma::fill::zeros);
    if (g.isInterface())
        return c;
    // E.g. triangle vertices (0,0), (1,0), (0,1) average to (1/3, 1/3); a quadrilateral's to (0,
    // 0).
    for (int i = 0; i < g.numVertices(); ++i)
        c += g.nodeNaturalCoordinates(i);
    return c / double(g.numVertices());
}

void KvElement::fillNodeMatrix(const KvValueAccessor* coords, arma::mat& X, bool transposed, int fillMode) const
{
    // VertexNodes takes the first numVertices nodes, which the node order makes the vertices.
    const int n = fillMode == VertexNodes ? geometry().numVertices() : numNodes();
    const int d = coords->valueSize();
    X.set_size(arma::uword(transposed ? d : n), arma::uword(transposed ? n : d));
    for (int i = 0; i < n; ++i) {
        const double* x = coords->value(node(i));
        for (int k = 0; k < d; ++k)
            (transposed ? X(arma::uword(k), arma::uword(i)) : X(arma::uword(i), arma::uword(k))) = x[k];
    }
}

arma::vec KvElement::position(const arma::mat& X, const arma::vec& xi) const
{
    arma::vec N;
    shape().values(xi, N);
    return X.t() * N;
}

arma::mat KvElement::borderTangents(const arma::mat& X, int border, const arma::vec& xi) const
{
    arma::mat J;
    shape().jacobian(xi, X, J);
    // J has one row per natural coordinate, so J.t() carries the border's natural directions to
    // Cartesian tangents.
    return J.t() * borderDirections(geometry(), border);
}

arma::vec KvElement::borderNormal(const arma::mat& X, int border, const arma::vec& xi) const
{
    const KvCellGeometry g = geometry();
    arma::mat J;
    shape().jacobian(xi, X, J);
    // A line's border is an end node: border 0, at -1, points along -t, border 1 along t.
    if (g.dimension() == 1) {
        const arma::vec t = arma::normalise(J.row(0).t());
        return border == 0 ? arma::vec(-t) : t;
    }
    const arma::mat T = J.t() * borderDirections(g, border);
    arma::vec n;
    // The tangent (tx, ty) turns clockwise to (ty, -tx): quadrilateral edge 0, along +x, gives (0,
    // -1), out of the cell.
    if (g.dimension() == 2)
        n = arma::vec{T(1, 0), -T(0, 0)};
    else
        n = arma::cross(T.col(0), T.col(1));
    // Faces turn counter-clockwise from outside for a positive Jacobian, so a square Jacobian with
    // negative determinant flips the normal; a non-square one is not flipped.
    const double orientation = J.n_rows == J.n_cols && KvShape::determinant(J) < 0.0 ? -1.0 : 1.0;
    return orientation * arma::normalise(n);
}

double KvElement::borderMeasure(const arma::mat& X, int border, const arma::vec& xi) const
{
    const KvCellGeometry g = geometry();
    if (g.dimension() == 1)
        return 1.0;
    const arma::mat T = borderTangents(X, border, xi);
    return g.dimension() == 2 ? arma::norm(T.col(0)) : arma::norm(arma::cross(T.col(0), T.col(1)));
}

arma::vec KvElement::borderNormal(const KvValueAccessor* coords, int border, const arma::vec& xi) const
{
    arma::mat X;
    fillNodeMatrix(coords, X, false, AllNodes);
    return borderNormal(X, border, xi);
}

bool KvElement::borderNormalIsConstant(int border) const
{
    const KvCellGeometry g = geometry();
    switch (g.dimension()) {
    case 1:
        return true;
    case 2:
        // Decided by node count only: a 4-node face counts as not constant even when flat.
        return g.numBorderNodes(border) == 2;
    default:
        return g.numBorderNodes(border) == 3;
    }
}

arma::vec KvElement::borderTangent(const KvValueAccessor* coords, int) const
{
    const int d = coords->valueSize();
    // The index is not used; the tangent always runs from node 0 to node 1.
    const double* a = coords->value(node(0));
    const double* b = coords->value(node(1));
    arma::vec t(static_cast<arma::uword>(d));
    for (int k = 0; k < d; ++k)
        t(arma::uword(k)) = b[k] - a[k];
    return arma::normalise(t);
}

double KvElement::length(const KvValueAccessor* coords, int edge) const
{
    const KvCellGeometry g = geometry();
    const double* a = coords->value(node(g.edgeNode(edge, 0)));
    const double* b = coords->value(node(g.edgeNode(edge, 1)));
    double sum = 0.0;
    for (int k = 0; k < coords->valueSize(); ++k)
        sum += (b[k] - a[k]) * (b[k] - a[k]);
    return std::sqrt(sum);
}
