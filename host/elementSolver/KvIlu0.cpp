#include "KvIlu0.h"

#include "KvRowMatrix.h"

#include <cmath>

namespace {
double rowNorm(const KvRowMatrix& A, int i)
{
    double sum = 0.0;
    for (int p = A.rowStarts()[std::size_t(i)]; p < A.rowStarts()[std::size_t(i) + 1]; ++p)
        sum += A.values()[std::size_t(p)] * A.values()[std::size_t(p)];
    return std::sqrt(sum);
}
}

bool KvIlu0::factorize(const KvRowMatrix& A)
{
    const int n = A.size();
    const std::vector<int>& starts = A.rowStarts();
    const std::vector<int>& columns = A.columns();
    _matrix = &A;
    _factors = A.values();
    _inverseDiagonal.assign(std::size_t(n), 0.0);
    // Row by row (IKJ): row i less its multiples of the rows k < i above it, on its own pattern.
    std::vector<int> place(std::size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const int d = A.diagonal(i);
        if (d < 0)
            return false;
        for (int p = starts[std::size_t(i)]; p < starts[std::size_t(i) + 1]; ++p)
            place[std::size_t(columns[std::size_t(p)])] = p;
        for (int p = starts[std::size_t(i)]; p < d; ++p) {
            const int k = columns[std::size_t(p)];
            const double l = _factors[std::size_t(p)] *= _inverseDiagonal[std::size_t(k)];
            for (int q = A.diagonal(k) + 1; q < starts[std::size_t(k) + 1]; ++q) {
                const int at = place[std::size_t(columns[std::size_t(q)])];
                if (at >= 0)
                    _factors[std::size_t(at)] -= l * _factors[std::size_t(q)];
            }
        }
        for (int p = starts[std::size_t(i)]; p < starts[std::size_t(i) + 1]; ++p)
            place[std::size_t(columns[std::size_t(p)])] = -1;
        // A zero pivot is shifted to a hundredth of the row's norm, as incomplete
        // factorisations do; an empty row stays singular.
        double& pivot = _factors[std::size_t(d)];
        if (pivot == 0.0)
            pivot = 1e-2 * rowNorm(A, i);
        if (pivot == 0.0 || !std::isfinite(pivot))
            return false;
        _inverseDiagonal[std::size_t(i)] = 1.0 / pivot;
    }
    return true;
}

void KvIlu0::solveInPlace(double* x) const
{
    const int n = _matrix->size();
    const int* starts = _matrix->rowStarts().data();
    const int* columns = _matrix->columns().data();
    const double* factors = _factors.data();
    for (int i = 0; i < n; ++i) {
        double sum = x[i];
        for (int p = starts[i]; p < _matrix->diagonal(i); ++p)
            sum -= factors[p] * x[columns[p]];
        x[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = x[i];
        for (int p = _matrix->diagonal(i) + 1; p < starts[i + 1]; ++p)
            sum -= factors[p] * x[columns[p]];
        x[i] = sum * _inverseDiagonal[std::size_t(i)];
    }
}
