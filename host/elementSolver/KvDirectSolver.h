#pragma once

#include "KvLinearSolver.h"

// LU factorisation (UMFPACK) with a fill-reducing ordering. The symbolic analysis is kept
// while the pattern is the same; each new matrix is refactorised numerically. The solves use
// the factors alone (no iterative refinement), so the matrix's values may go once factorised.
// UMFPACK running out of memory throws std::bad_alloc.
class KvDirectSolver : public KvLinearSolver
{
public:
    enum Ordering
    {
        Amd,    // approximate minimum degree on A + A^T (or COLAMD, as the analysis picks)
        Metis,  // nested dissection
    };

    explicit KvDirectSolver(Ordering ordering = Metis);
    ~KvDirectSolver() override;
    KvDirectSolver(const KvDirectSolver&) = delete;
    KvDirectSolver& operator=(const KvDirectSolver&) = delete;

    bool setMatrix(const KvSparsePattern& pattern, const std::vector<double>& values, std::size_t first = 0) override;
    bool keepsValues() const override { return false; }
    bool solve(const double* b, double* x) override;
    // Bytes of the factors, and the peak of the last factorisation's own memory.
    double factorBytes() const { return _factorBytes; }
    double peakBytes() const { return _peakBytes; }

private:
    void release();
    // The columns whose pivots are zero in the factors held.
    std::vector<int> zeroPivotColumns() const;

    Ordering _ordering;
    const KvSparsePattern* _pattern = nullptr;
    void* _symbolic = nullptr;
    void* _numeric = nullptr;
    std::vector<double> _control;
    std::vector<int> _solveIndices;
    std::vector<double> _solveValues;
    double _factorBytes = 0.0;
    double _peakBytes = 0.0;
};
