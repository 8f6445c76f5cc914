#pragma once

#include <vector>

// A square matrix compressed by rows, copied from a compressed-column one with its unknowns
// renumbered: entry (i, j) of the copy is entry (order[i], order[j]) of the original. The
// columns of each row are sorted.
class KvRowMatrix
{
public:
    KvRowMatrix() = default;
    KvRowMatrix(int n, const int* columnStarts, const int* rows, const double* values, const std::vector<int>& order);

    int size() const { return int(_rowStarts.size()) - 1; }
    const std::vector<int>& rowStarts() const { return _rowStarts; }
    const std::vector<int>& columns() const { return _columns; }
    const std::vector<double>& values() const { return _values; }
    // The entry of the diagonal in row i, -1 where the pattern has none.
    int diagonal(int i) const { return _diagonal[std::size_t(i)]; }
    // y = A x.
    void multiply(const double* x, double* y) const;
    // y = |A| |x|, entry by entry.
    void multiplyMagnitudes(const double* x, double* y) const;

private:
    std::vector<int> _rowStarts{0}, _columns, _diagonal;
    std::vector<double> _values;
};
