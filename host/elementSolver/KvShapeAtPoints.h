#pragma once

#include "KvShape.h"

#include <armadillo>

#include <cmath>
#include <stdexcept>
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

    // The same two for a dimension known at compile time and, when FixedB is not 0, the number
    // of shape functions: X holds one row of coordinates per node, dNdx[a] the cartesian
    // gradient of function a.
    template <int Dim, int FixedB = 0>
    void jacobian(int point, const double (*X)[3], double (&J)[Dim][Dim]) const;
    template <int Dim, int FixedB = 0>
    void cartesianDerivatives(int point, const double (&J)[Dim][Dim], double (*dNdx)[Dim], double& detJ) const;

private:
    KvShapeAtPoints(const KvShape& shape, const KvIntegrationRule& rule);
    std::vector<arma::vec> _values;
    std::vector<arma::mat> _derivatives;
};

template <int Dim, int FixedB>
void KvShapeAtPoints::jacobian(int point, const double (*X)[3], double (&J)[Dim][Dim]) const
{
    const arma::mat& dN = naturalDerivatives(point);
    if (dN.n_rows != Dim || (FixedB > 0 && dN.n_cols != FixedB))
        throw std::invalid_argument("KvShapeAtPoints::jacobian: the nodes do not fit the shape");
    const double* d = dN.memptr();
    const arma::uword B = FixedB > 0 ? FixedB : dN.n_cols;
    for (int c = 0; c < Dim; ++c)
        for (int r = 0; r < Dim; ++r) {
            double sum = 0.0;
            for (arma::uword k = 0; k < B; ++k)
                sum += d[k * Dim + arma::uword(r)] * X[k][c];
            J[r][c] = sum;
        }
}

template <int Dim, int FixedB>
void KvShapeAtPoints::cartesianDerivatives(int point, const double (&J)[Dim][Dim], double (*dNdx)[Dim],
                                           double& detJ) const
{
    static_assert(Dim >= 1 && Dim <= 3, "a Jacobian of size 1 to 3");
    const arma::mat& dN = naturalDerivatives(point);
    if (dN.n_rows != Dim || (FixedB > 0 && dN.n_cols != FixedB))
        throw std::invalid_argument("KvShapeAtPoints::cartesianDerivatives: the Jacobian does not fit the shape");
    double det, inv[Dim][Dim];
    det = KvShape::determinant(J);
    if constexpr (Dim == 1) {
        inv[0][0] = 1.0 / det;
    } else if constexpr (Dim == 2) {
        inv[0][0] = J[1][1] / det;
        inv[0][1] = -J[0][1] / det;
        inv[1][0] = -J[1][0] / det;
        inv[1][1] = J[0][0] / det;
    } else {
        for (int r = 0; r < Dim; ++r)
            for (int c = 0; c < Dim; ++c) {
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inv[r][c] = (J[r1][c1] * J[r2][c2] - J[r1][c2] * J[r2][c1]) / det;
            }
    }
    if (det == 0.0 || !std::isfinite(det))
        throw std::domain_error("KvShapeAtPoints::cartesianDerivatives: singular Jacobian");
    const double* d = dN.memptr();
    const arma::uword B = FixedB > 0 ? FixedB : dN.n_cols;
    for (arma::uword a = 0; a < B; ++a)
        for (int r = 0; r < Dim; ++r) {
            double sum = 0.0;
            for (int k = 0; k < Dim; ++k)
                sum += inv[r][k] * d[a * Dim + arma::uword(k)];
            dNdx[a][r] = sum;
        }
    detJ = std::abs(det);
}
