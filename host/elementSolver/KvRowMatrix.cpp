#include "KvRowMatrix.h"

#include <cmath>

KvRowMatrix::KvRowMatrix(int n, const int* columnStarts, const int* rows, const double* values,
                         const std::vector<int>& order)
{
    const std::size_t size = std::size_t(n), numEntries = std::size_t(columnStarts[n]);
    std::vector<int> position(size);
    for (int k = 0; k < n; ++k)
        position[std::size_t(order[std::size_t(k)])] = k;
    _rowStarts.assign(size + 1, 0);
    for (std::size_t p = 0; p < numEntries; ++p)
        ++_rowStarts[std::size_t(position[std::size_t(rows[p])]) + 1];
    for (std::size_t i = 0; i < size; ++i)
        _rowStarts[i + 1] += _rowStarts[i];
    _columns.resize(numEntries);
    _values.resize(numEntries);
    std::vector<int> fill(_rowStarts.begin(), _rowStarts.end() - 1);
    for (int j = 0; j < n; ++j)
        for (int p = columnStarts[j]; p < columnStarts[j + 1]; ++p) {
            const std::size_t at = std::size_t(fill[std::size_t(position[std::size_t(rows[p])])]++);
            _columns[at] = position[std::size_t(j)];
            _values[at] = values[p];
        }
    sortRows();
}

void KvRowMatrix::sortRows()
{
    // Rows are short: insertion sort, carrying the values along.
    const int n = size();
    _diagonal.assign(std::size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        for (int p = _rowStarts[std::size_t(i)] + 1; p < _rowStarts[std::size_t(i) + 1]; ++p) {
            const int column = _columns[std::size_t(p)];
            const double value = _values[std::size_t(p)];
            int q = p;
            for (; q > _rowStarts[std::size_t(i)] && _columns[std::size_t(q) - 1] > column; --q) {
                _columns[std::size_t(q)] = _columns[std::size_t(q) - 1];
                _values[std::size_t(q)] = _values[std::size_t(q) - 1];
            }
            _columns[std::size_t(q)] = column;
            _values[std::size_t(q)] = value;
        }
        for (int p = _rowStarts[std::size_t(i)]; p < _rowStarts[std::size_t(i) + 1]; ++p)
            if (_columns[std::size_t(p)] == i)
                _diagonal[std::size_t(i)] = p;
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
