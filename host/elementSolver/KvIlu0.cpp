#include "KvIlu0.h"

#include <cmath>

namespace {
double columnNorm(const int* starts, const double* values, int j)
{
    double sum = 0.0;
    for (int p = starts[j]; p < starts[j + 1]; ++p)
        sum += values[p] * values[p];
    return std::sqrt(sum);
}
}

void KvIlu0::factorize(int n, const int* starts, const int* rows, const double* values)
{
    _n = n;
    _starts = starts;
    _rows = rows;
    _factors.assign(values, values + starts[n]);
    _diagonal.assign(std::size_t(n), -1);
    _info = Eigen::Success;
    m_isInitialized = true;
    // Column j of A is row j of A^T: the row-wise (IKJ) ILU(0) of A^T = U'L' leaves L = U'^T
    // in and below the diagonal and U = L'^T above it, in the places of A's entries.
    std::vector<int> place(std::size_t(n), -1);
    for (int j = 0; j < n; ++j) {
        for (int p = starts[j]; p < starts[j + 1]; ++p)
            place[std::size_t(rows[p])] = p;
        for (int p = starts[j]; p < starts[j + 1] && rows[p] < j; ++p) {
            const int k = rows[p];
            const double u = _factors[std::size_t(p)] /= _factors[std::size_t(_diagonal[std::size_t(k)])];
            for (int q = _diagonal[std::size_t(k)] + 1; q < starts[k + 1]; ++q) {
                const int at = place[std::size_t(rows[q])];
                if (at >= 0)
                    _factors[std::size_t(at)] -= u * _factors[std::size_t(q)];
            }
        }
        const int d = place[std::size_t(j)];
        for (int p = starts[j]; p < starts[j + 1]; ++p)
            place[std::size_t(rows[p])] = -1;
        // A zero pivot is shifted to a hundredth of the column's norm, as incomplete
        // factorisations do; an empty column stays singular.
        if (d >= 0 && _factors[std::size_t(d)] == 0.0)
            _factors[std::size_t(d)] = 1e-2 * columnNorm(starts, values, j);
        if (d < 0 || _factors[std::size_t(d)] == 0.0 || !std::isfinite(_factors[std::size_t(d)])) {
            _info = Eigen::NumericalIssue;
            return;
        }
        _diagonal[std::size_t(j)] = d;
    }
}

void KvIlu0::solveInPlace(double* x) const
{
    for (int j = 0; j < _n; ++j) {
        const int d = _diagonal[std::size_t(j)];
        const double xj = x[j] /= _factors[std::size_t(d)];
        for (int p = d + 1; p < _starts[j + 1]; ++p)
            x[_rows[p]] -= _factors[std::size_t(p)] * xj;
    }
    for (int j = _n - 1; j >= 0; --j) {
        const double xj = x[j];
        for (int p = _starts[j]; p < _diagonal[std::size_t(j)]; ++p)
            x[_rows[p]] -= _factors[std::size_t(p)] * xj;
    }
}
