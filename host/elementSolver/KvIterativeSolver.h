#pragma once

#include "KvBiCgStab.h"
#include "KvIlu0.h"
#include "KvLinearSolver.h"
#include "KvRowMatrix.h"

// BiCGSTAB preconditioned by an incomplete LU factorisation without fill, ILU(0), both on a
// copy of the matrix with its unknowns in downwind order.
class KvIterativeSolver : public KvLinearSolver
{
public:
    explicit KvIterativeSolver(double tolerance);

    bool setMatrix(const KvSparsePattern& pattern, const std::vector<double>& values, std::size_t first = 0) override;
    bool keepsValues() const override { return false; }
    bool solve(const double* b, double* x) override;
    int iterations() const override { return _iterations; }

private:
    // ||b - A x|| / scale for the reordered b and x.
    double residual(double scale);
    // A residual at the level of rounding is as small as it gets.
    bool withinRoundoff(double residual, double scale);

    double _tolerance;
    bool _prepared = false;
    int _iterations = 0;
    int _maxIterations = 0;
    std::vector<int> _order;  // the unknowns in the order of the copy
    KvRowMatrix _matrix;
    KvIlu0 _preconditioner;
    KvBiCgStab _bicgstab;
    std::vector<double> _b, _x, _work;
};
