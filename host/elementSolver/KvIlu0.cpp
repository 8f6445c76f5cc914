/*
 * Builds ILU(0) in place. factorize splits A into strictly lower and strictly upper rows plus
 * pivots, then eliminates the rows from top to bottom and keeps inverse pivots for the solves.
 * eliminate finds row i's entries by column through a dense slot array, cleared after each row, so
 * updates at positions outside A's pattern are dropped. solve runs the forward sweep with unit L,
 * then the backward sweep, multiplying by the inverse pivots.
 */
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
    // A negative diagonal position marks a row with no stored diagonal; no factors are built then.
    for (int i = 0; i < n; ++i)
        if (A.diagonal(i) < 0)
            return false;
    split(A);
    _inversePivots.assign(std::size_t(n), 0.0);
    // slot is all null between rows: only row i's own columns point into the factors while it is
    // eliminated.
    std::vector<double*> slot(std::size_t(n), nullptr);
    for (int i = 0; i < n; ++i) {
        eliminate(i, slot);
        // A zero pivot is shifted to a hundredth of the row's norm, as incomplete
        // factorisations do; an empty row stays singular.
        double& pivot = _pivots[std::size_t(i)];
        if (pivot == 0.0)
            pivot = 1e-2 * rowNorm(A, i);
        if (pivot == 0.0 || !std::isfinite(pivot))
            return false;
        _inversePivots[std::size_t(i)] = 1.0 / pivot;
    }
    return true;
}

void KvIlu0::split(const KvRowMatrix& A)
{
    const int n = A.size();
    _lower.starts.assign(std::size_t(n) + 1, 0);
    _upper.starts.assign(std::size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        // Entries before the diagonal position go to L and those after it to U, so each row's
        // columns must be in increasing order. Example: row start 10, diagonal 12, next start 15
        // gives 2 entries in L and 15 - 10 - 2 - 1 = 2 in U.
        const int below = A.diagonal(i) - A.rowStarts()[std::size_t(i)];
        _lower.starts[std::size_t(i) + 1] = _lower.starts[std::size_t(i)] + below;
        _upper.starts[std::size_t(i) + 1] =
            _upper.starts[std::size_t(i)] + A.rowStarts()[std::size_t(i) + 1] - A.rowStarts()[std::size_t(i)] - below - 1;
    }
    for (Triangle* t : {&_lower, &_upper}) {
        t->columns.resize(std::size_t(t->starts.back()));
        t->values.resize(std::size_t(t->starts.back()));
    }
    _pivots.resize(std::size_t(n));
    const auto columns = A.columns().begin();
    const auto values = A.values().begin();
    for (int i = 0; i < n; ++i) {
        const int first = A.rowStarts()[std::size_t(i)], d = A.diagonal(i), last = A.rowStarts()[std::size_t(i) + 1];
        const int lower = _lower.starts[std::size_t(i)], upper = _upper.starts[std::size_t(i)];
        std::copy(columns + first, columns + d, _lower.columns.begin() + lower);
        std::copy(values + first, values + d, _lower.values.begin() + lower);
        _pivots[std::size_t(i)] = values[d];
        std::copy(columns + d + 1, columns + last, _upper.columns.begin() + upper);
        std::copy(values + d + 1, values + last, _upper.values.begin() + upper);
    }
}

void KvIlu0::eliminate(int i, std::vector<double*>& slot)
{
    const int lowerFirst = _lower.starts[std::size_t(i)], lowerLast = _lower.starts[std::size_t(i) + 1];
    const int upperFirst = _upper.starts[std::size_t(i)], upperLast = _upper.starts[std::size_t(i) + 1];
    for (int p = lowerFirst; p < lowerLast; ++p)
        slot[std::size_t(_lower.columns[std::size_t(p)])] = &_lower.values[std::size_t(p)];
    // The diagonal has a slot too, so updates that hit it change the pivot.
    slot[std::size_t(i)] = &_pivots[std::size_t(i)];
    for (int p = upperFirst; p < upperLast; ++p)
        slot[std::size_t(_upper.columns[std::size_t(p)])] = &_upper.values[std::size_t(p)];
    for (int p = lowerFirst; p < lowerLast; ++p) {
        const int k = _lower.columns[std::size_t(p)];
        // Stores l_ik = a_ik / u_kk over a_ik. Row k of U is already final, since k < i and rows
        // are done in order.
        const double l = _lower.values[std::size_t(p)] *= _inversePivots[std::size_t(k)];
        for (int q = _upper.starts[std::size_t(k)]; q < _upper.starts[std::size_t(k) + 1]; ++q)
            if (double* at = slot[std::size_t(_upper.columns[std::size_t(q)])])
                *at -= l * _upper.values[std::size_t(q)];
    }
    for (int p = lowerFirst; p < lowerLast; ++p)
        slot[std::size_t(_lower.columns[std::size_t(p)])] = nullptr;
    slot[std::size_t(i)] = nullptr;
    for (int p = upperFirst; p < upperLast; ++p)
        slot[std::size_t(_upper.columns[std::size_t(p)])] = nullptr;
}

void KvIlu0::solve(const double* b, double* x) const
{
    const int n = int(_pivots.size());
    const int* starts = _lower.starts.data();
    const int* columns = _lower.columns.data();
    const double* values = _lower.values.data();
    for (int i = 0; i < n; ++i) {
        // L has a unit diagonal, so this sweep does not divide. b[i] is read before x[i] is
        // written, and only x entries before i are read, so x may be b.
        double sum = b[i];
        for (int p = starts[i]; p < starts[i + 1]; ++p)
            sum -= values[p] * x[columns[p]];
        x[i] = sum;
    }
    starts = _upper.starts.data();
    columns = _upper.columns.data();
    values = _upper.values.data();
    const double* inversePivots = _inversePivots.data();
    for (int i = n - 1; i >= 0; --i) {
        // Reads only x entries after i, which this backward sweep has already finished.
        double sum = x[i];
        for (int p = starts[i]; p < starts[i + 1]; ++p)
            sum -= values[p] * x[columns[p]];
        x[i] = sum * inversePivots[i];
    }
}
