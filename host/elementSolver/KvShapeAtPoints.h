#pragma once

#include <armadillo>

#include <vector>

class KvIntegrationRule;
class KvShape;

// The values and natural derivatives of a shape at the points of a rule (at the cell's natural
// coordinates of each point), computed once per shape and rule and kept for the process's life.
class KvShapeAtPoints
{
public:
    static const KvShapeAtPoints& of(const KvShape& shape, const KvIntegrationRule& rule);

    const arma::vec& values(int point) const { return _values[size_t(point)]; }
    const arma::mat& naturalDerivatives(int point) const { return _derivatives[size_t(point)]; }

    // Cartesian derivatives J^-1 dN of point p for a square Jacobian J (1 to 3 coordinates), and
    // |det J|.
    void cartesianDerivatives(int point, const arma::mat& J, arma::mat& dNdx, double& detJ) const;
    // J = dN X at point p of this shape, X one row per node.
    void jacobian(int point, const arma::mat& X, arma::mat& J) const;

private:
    KvShapeAtPoints(const KvShape& shape, const KvIntegrationRule& rule);
    std::vector<arma::vec> _values;
    std::vector<arma::mat> _derivatives;
};
