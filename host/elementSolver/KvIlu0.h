#pragma once

#include <Eigen/SparseCore>

#include <vector>

// Incomplete LU factorisation without fill, ILU(0), as a preconditioner of Eigen's iterative
// solvers: A ~ L U with L lower and U unit upper triangular on A's own pattern, (L U)_ij = a_ij
// wherever a_ij is stored. The matrix is compressed-column with sorted rows and a stored
// diagonal; its pattern (not its values) must outlive the solves. A zero pivot is shifted.
class KvIlu0 : public Eigen::SparseSolverBase<KvIlu0>
{
public:
    using Scalar = double;
    using StorageIndex = int;
    enum
    {
        ColsAtCompileTime = Eigen::Dynamic,
        MaxColsAtCompileTime = Eigen::Dynamic
    };

    template <typename Matrix>
    KvIlu0& analyzePattern(const Matrix&)
    {
        return *this;
    }
    template <typename Matrix>
    KvIlu0& factorize(const Matrix& A)
    {
        factorize(int(A.cols()), A.outerIndexPtr(), A.innerIndexPtr(), A.valuePtr());
        return *this;
    }
    template <typename Matrix>
    KvIlu0& compute(const Matrix& A)
    {
        return factorize(A);
    }

    Eigen::Index rows() const { return _n; }
    Eigen::Index cols() const { return _n; }
    // NumericalIssue when a pivot stays zero or is not finite.
    Eigen::ComputationInfo info() const { return _info; }

    template <typename Rhs, typename Dest>
    void _solve_impl(const Rhs& b, Dest& x) const
    {
        x = b;
        solveInPlace(x.data());
    }

private:
    void factorize(int n, const int* starts, const int* rows, const double* values);
    // x = U^-1 L^-1 x.
    void solveInPlace(double* x) const;

    int _n = 0;
    const int* _starts = nullptr;
    const int* _rows = nullptr;
    std::vector<double> _factors;   // L on and below the diagonal, U above it (by columns)
    std::vector<int> _diagonal;     // the diagonal's entry in each column
    Eigen::ComputationInfo _info = Eigen::Success;
};
