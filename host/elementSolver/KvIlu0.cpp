#include "KvIlu0.h"

#include "KvRowMatrix.h"

#include <algorithm>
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
    std::vector<double> factors = A.values();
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
            const double l = factors[std::size_t(p)] *= _inverseDiagonal[std::size_t(k)];
            for (int q = A.diagonal(k) + 1; q < starts[std::size_t(k) + 1]; ++q) {
                const int at = place[std::size_t(columns[std::size_t(q)])];
                if (at >= 0)
                    factors[std::size_t(at)] -= l * factors[std::size_t(q)];
            }
        }
        for (int p = starts[std::size_t(i)]; p < starts[std::size_t(i) + 1]; ++p)
            place[std::size_t(columns[std::size_t(p)])] = -1;
        // A zero pivot is shifted to a hundredth of the row's norm, as incomplete
        // factorisations do; an empty row stays singular.
        double& pivot = factors[std::size_t(d)];
        if (pivot == 0.0)
            pivot = 1e-2 * rowNorm(A, i);
        if (pivot == 0.0 || !std::isfinite(pivot))
            return false;
        _inverseDiagonal[std::size_t(i)] = 1.0 / pivot;
    }
    split(A, factors);
    return true;
}

void KvIlu0::split(const KvRowMatrix& A, const std::vector<double>& factors)
{
    const int n = A.size();
    _lower.starts.resize(std::size_t(n) + 1);
    _upper.starts.resize(std::size_t(n) + 1);
    for (int i = 0; i < n; ++i) {
        const int below = A.diagonal(i) - A.rowStarts()[std::size_t(i)];
        _lower.starts[std::size_t(i) + 1] = _lower.starts[std::size_t(i)] + below;
        _upper.starts[std::size_t(i) + 1] =
            _upper.starts[std::size_t(i)] + A.rowStarts()[std::size_t(i) + 1] - A.rowStarts()[std::size_t(i)] - below - 1;
    }
    for (Triangle* t : {&_lower, &_upper}) {
        t->columns.resize(std::size_t(t->starts.back()));
        t->values.resize(std::size_t(t->starts.back()));
    }
    for (int i = 0; i < n; ++i) {
        const int first = A.rowStarts()[std::size_t(i)], d = A.diagonal(i), last = A.rowStarts()[std::size_t(i) + 1];
        std::copy(A.columns().begin() + first, A.columns().begin() + d, _lower.columns.begin() + _lower.starts[std::size_t(i)]);
        std::copy(factors.begin() + first, factors.begin() + d, _lower.values.begin() + _lower.starts[std::size_t(i)]);
        std::copy(A.columns().begin() + d + 1, A.columns().begin() + last, _upper.columns.begin() + _upper.starts[std::size_t(i)]);
        std::copy(factors.begin() + d + 1, factors.begin() + last, _upper.values.begin() + _upper.starts[std::size_t(i)]);
    }
}

void KvIlu0::solveInPlace(double* x) const
{
    const int n = int(_inverseDiagonal.size());
    const int* starts = _lower.starts.data();
    const int* columns = _lower.columns.data();
    const double* values = _lower.values.data();
    for (int i = 0; i < n; ++i) {
        double sum = x[i];
        for (int p = starts[i]; p < starts[i + 1]; ++p)
            sum -= values[p] * x[columns[p]];
        x[i] = sum;
    }
    starts = _upper.starts.data();
    columns = _upper.columns.data();
    values = _upper.values.data();
    const double* inverseDiagonal = _inverseDiagonal.data();
    for (int i = n - 1; i >= 0; --i) {
        double sum = x[i];
        for (int p = starts[i]; p < starts[i + 1]; ++p)
            sum -= values[p] * x[columns[p]];
        x[i] = sum * inverseDiagonal[i];
    }
}
