#pragma once

#include "KvCellType.h"

#include <armadillo>

#include <vector>

// A Gauss rule: points with weights. A border rule gives its points in border coordinates and,
// for each, the natural coordinates of the same point in the cell.
class KvIntegrationRule
{
public:
    KvIntegrationRule() = default;
    KvIntegrationRule(std::vector<arma::vec> points, std::vector<double> weights,
                      std::vector<arma::vec> naturalPoints = {});

    // The rule of a cell type's elements: exact for the products of two shape functions of the
    // type on an undistorted cell. Empty for a type without shape.
    static const KvIntegrationRule& elementRule(KvCellType type);
    // The rule of one border of a cell type (a line end has one point of weight 1).
    static const KvIntegrationRule& borderRule(KvCellType type, int border);

    int numPoints() const { return int(_weights.size()); }
    const arma::vec& point(int i) const { return _points[size_t(i)]; }
    double weight(int i) const { return _weights[size_t(i)]; }
    // Natural coordinates in the cell of point i; for an element rule the point itself.
    const arma::vec& naturalPoint(int i) const;

private:
    std::vector<arma::vec> _points;
    std::vector<double> _weights;
    std::vector<arma::vec> _naturalPoints;
};
