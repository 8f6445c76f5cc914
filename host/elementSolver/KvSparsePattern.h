#pragma once

#include <cstddef>
#include <vector>

// The compressed-column sparsity pattern of a finite-element system, built once from the
// unknowns of its elements: every pair of unknowns that share an element, and the diagonal.
// Each element keeps where its entries land, so that values are assembled in place; these
// positions may be released once no more assembly follows, and set again.
class KvSparsePattern
{
public:
    KvSparsePattern() = default;
    // elementUnknowns[e]: the global unknowns of element e in its local order.
    KvSparsePattern(int numUnknowns, const std::vector<std::vector<int>>& elementUnknowns);

    int size() const { return _size; }
    std::size_t numEntries() const { return _rows.size(); }
    const std::vector<int>& columnStarts() const { return _columnStarts; }
    const std::vector<int>& rows() const { return _rows; }
    // Sets the elements' positions on the pattern (the same elements as it was built from).
    void setElements(const std::vector<std::vector<int>>& elementUnknowns);
    void releaseElements();
    bool hasElements() const { return !_elementStarts.empty(); }
    int numElements() const { return hasElements() ? int(_elementStarts.size()) - 1 : 0; }
    // The unknowns of element e and, column-major (local i + n j), the entry of each local pair.
    const int* unknowns(int e) const { return _unknowns.data() + _elementStarts[std::size_t(e)]; }
    int numUnknowns(int e) const { return _elementStarts[std::size_t(e) + 1] - _elementStarts[std::size_t(e)]; }
    const int* entries(int e) const { return _entries.data() + _entryStarts[std::size_t(e)]; }
    // The entry of the diagonal of column j.
    int diagonal(int j) const { return _diagonal[std::size_t(j)]; }
    // y = A x for the values of A on this pattern.
    void multiply(const std::vector<double>& values, const double* x, double* y) const;

private:
    int entry(int row, int column) const;

    int _size = 0;
    std::vector<int> _columnStarts, _rows, _diagonal;
    std::vector<int> _elementStarts, _unknowns;
    std::vector<std::size_t> _entryStarts;
    std::vector<int> _entries;
};
