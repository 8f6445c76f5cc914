#pragma once

#include "KvCell.h"

#include <armadillo>

class KvShape;
class KvValueAccessor;

// A finite-element cell: a cell with interpolation, border normals and tangents. Node
// coordinates come from a coordinate accessor; matrices of node coordinates have one row per
// node and one column per coordinate unless asked transposed.
class KvElement : public KvCell
{
public:
    // Node choice of fillNodeMatrix.
    enum FillMode
    {
        AllNodes = 0,
        VertexNodes = 1
    };

    // The full interpolation of the type (an empty shape for a type without one).
    virtual const KvShape& shape() const;
    // The interpolation by the vertices.
    virtual const KvShape& linearShape() const;
    virtual arma::vec centroidNatural() const;
    // The outward unit normal of a border at the natural point xi; for a line the direction
    // away from the line at its end.
    virtual arma::vec borderNormal(const KvValueAccessor* coords, int border, const arma::vec& xi) const;
    // True when the normal is the same all along the border (a straight edge, a flat triangle).
    virtual bool borderNormalIsConstant(int border) const;
    // The unit tangent of a line from its first to its second end node.
    virtual arma::vec borderTangent(const KvValueAccessor* coords, int index) const;

    void fillNodeMatrix(const KvValueAccessor* coords, arma::mat& X, bool transposed, int fillMode) const;
    // The same with node coordinates X of all nodes, one row per node.
    arma::vec borderNormal(const arma::mat& X, int border, const arma::vec& xi) const;
    // The length or area element of a border at xi: the factor from border coordinates to
    // length or area.
    double borderMeasure(const arma::mat& X, int border, const arma::vec& xi) const;
    // Cartesian position of the natural point xi.
    arma::vec position(const arma::mat& X, const arma::vec& xi) const;
    // The length of an edge (straight between its end nodes, for lines the arc length).
    double length(const KvValueAccessor* coords, int edge) const;

private:
    // Tangents of a border at xi, one column per border coordinate.
    arma::mat borderTangents(const arma::mat& X, int border, const arma::vec& xi) const;
};
