/*
 * Copies a compressed-column matrix into compressed rows under a renumbering, in two passes. The
 * first pass counts the entries of each new row and prefix-sums the counts into row starts. The
 * second pass walks the original columns in new order, so each row receives its columns in
 * increasing new index. It also records where each row's diagonal entry lands.
 */
#include "KvRowMatrix.h"

#include <cmath>

KvRowMatrix::KvRowMatrix(int n, const int* columnStarts, const int* rows, const double* values,
                         const std::vector<int>& order)
{
    const std::size_t size = std::size_t(n), numEntries = std::size_t(columnStarts[n]);
    std::vector<int> position(size);
    // position inverts order: order {2, 0, 1} gives position {1, 2, 0}.
    for (int k = 0; k < n; ++k)
        position[std::size_t(order[std::size_t(k)])] = k;
    _rowStarts.assign(size + 1, 0);
    // Counts go one slot ahead so that the prefix sum below turns them into row starts.
    for (std::size_t p = 0; p < numEntries; ++p)
        ++_rowStarts[std::size_t(position[std::size_t(rows[p])]) + 1];
    for (std::size_t i = 0; i < size; ++i)
        _rowStarts[i + 1] += _rowStarts[i];
    _columns.resize(numEntries);
    _values.resize(numEntries);
    // -1 remains for a row whose pattern lacks a diagonal entry.
    _diagonal.assign(size, -1);
    // The columns in their new order fill each row in order.
    std::vector<int> fill(_rowStarts.begin(), _rowStarts.end() - 1);
    for (int k = 0; k < n; ++k) {
        const int j = order[std::size_t(k)];
        for (int p = columnStarts[j]; p < columnStarts[j + 1]; ++p) {
            const int i = position[std::size_t(rows[p])];
            const int at = fill[std::size_t(i)]++;
            _columns[std::size_t(at)] = k;
            _values[std::size_t(at)] = values[p];
            if (i == k)
                _diagonal[std::size_t(i)] = at;
        }
    }
}

void KvRowMatrix::multiply(const double* x, double* y) const
{
    const int n = size();
    const int* starts = _rowStarts.data();
    const int* columns = _columns.data();
    const double* values = _values.data();
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int p = starts[i]; p < starts[i + 1]; ++p)
            sum += values[p] * x[columns[p]];
        y[i] = sum;
    }
}

void KvRowMatrix::multiplyMagnitudes(const double* x, double* y) const
{
    const int n = size();
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int p = _rowStarts[std::size_t(i)]; p < _rowStarts[std::size_t(i) + 1]; ++p)
            sum += std::abs(_values[std::size_t(p)]) * std::abs(x[_columns[std::size_t(p)]]);
        y[i] = sum;
    }
}
