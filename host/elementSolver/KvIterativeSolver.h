#pragma once

#include "KvIlu0.h"
#include "KvLinearSolver.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>

// BiCGSTAB (Eigen's) preconditioned by an incomplete LU factorisation without fill, ILU(0).
class KvIterativeSolver : public KvLinearSolver
{
public:
    explicit KvIterativeSolver(double tolerance);

    bool setMatrix(const KvSparsePattern& pattern, const std::vector<double>& values, std::size_t first = 0) override;
    bool keepsValues() const override { return true; }
    bool solve(const double* b, double* x) override;
    // Iterations of the last solve.
    int iterations() const { return _iterations; }

private:
    using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
    using MatrixMap = Eigen::Map<const Matrix>;

    double _tolerance;
    int _iterations = 0;
    std::unique_ptr<MatrixMap> _matrix;
    Eigen::BiCGSTAB<Matrix, KvIlu0> _solver;
};
