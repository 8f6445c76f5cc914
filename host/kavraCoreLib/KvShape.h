#pragma once

#include "KvCellType.h"

#include <armadillo>

// The interpolation functions of a reference cell. Shapes are shared, immutable singletons.
// Node coordinates X are passed with one row per function's node and one column per
// coordinate.
class KvShape
{
public:
    virtual ~KvShape() = default;

    // The full interpolation of a cell type (for an interface, that of its mid-plane), or null
    // for a type that has none.
    static const KvShape* forType(KvCellType type);
    // The interpolation by the vertices only (linear, bilinear or trilinear), or null.
    static const KvShape* linearForType(KvCellType type);

    int numFunctions() const { return _numFunctions; }
    int dimension() const { return _dimension; }

    // N(i) at xi.
    virtual void values(const arma::vec& xi, arma::vec& N) const = 0;
    // dN(k, i) = d N_i / d xi_k, dimension() x numFunctions().
    virtual void naturalDerivatives(const arma::vec& xi, arma::mat& dN) const = 0;

    // J = dN * X: dimension() rows, one column per coordinate.
    void jacobian(const arma::vec& xi, const arma::mat& X, arma::mat& J) const;
    // J = dN * X for natural derivatives dN computed before.
    static void jacobianOf(const arma::mat& dN, const arma::mat& X, arma::mat& J);
    // Signed determinant of a square Jacobian.
    static double determinant(const arma::mat& J);
    // Signed determinant of the leading Rows x Rows block of a fixed-size Jacobian.
    template <int Rows, int Columns>
    static double determinant(const double (&J)[Rows][Columns]);
    // |det J| for a square Jacobian, the length or area element sqrt(det(J J^T)) otherwise.
    static double measure(const arma::mat& J);
    // Derivatives by the cartesian coordinates for a square J: J^-1 dN, d x numFunctions().
    void cartesianDerivatives(const arma::vec& xi, const arma::mat& J, arma::mat& dNdx) const;
    // Derivatives along a line or surface embedded in more coordinates (J has more columns than
    // rows; a square J is taken the same way), by arc length or by the coordinates of an
    // orthonormal frame of the tangent plane: dimension() x numFunctions(). The frame is that of
    // Gram-Schmidt on the rows of J: its first axis runs along d x / d xi_0.
    void tangentialDerivatives(const arma::vec& xi, const arma::mat& J, arma::mat& dNds) const;

protected:
    KvShape(int dimension, int numFunctions) : _dimension(dimension), _numFunctions(numFunctions) {}

private:
    int _dimension;
    int _numFunctions;
};

template <int Rows, int Columns>
double KvShape::determinant(const double (&J)[Rows][Columns])
{
    static_assert(Rows >= 1 && Rows <= 3 && Columns >= Rows, "a square block of size 1 to 3");
    if constexpr (Rows == 1)
        return J[0][0];
    else if constexpr (Rows == 2)
        return J[0][0] * J[1][1] - J[0][1] * J[1][0];
    else
        return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0])
               + J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}
