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
    // The global unknowns of each element in its local order, one list after another: those
    // of element e are unknowns[starts[e]] up to unknowns[starts[e + 1]].
    struct Elements
    {
        Elements() {}  // not an aggregate: a braced list of lists means the other constructor
        std::vector<int> starts{0};
        std::vector<int> unknowns;
    };

    KvSparsePattern() = default;
    KvSparsePattern(int numUnknowns, Elements elements);
    // elementUnknowns[e]: the global unknowns of element e in its local order.
    KvSparsePattern(int numUnknowns, const std::vector<std::vector<int>>& elementUnknowns);

    int size() const { return _size; }
    std::size_t numEntries() const { return _rows.size(); }
    const std::vector<int>& columnStarts() const { return _columnStarts; }
    const std::vector<int>& rows() const { return _rows; }
    // Sets the elements' positions on the pattern (the same elements as it was built from).
    void setElements(Elements elements);
    void releaseElements();
    bool hasElements() const { return !_entryStarts.empty(); }
    int numElements() const { return int(_elements.starts.size()) - 1; }
    // The unknowns of element e and, column-major (local i + n j), the entry of each local pair.
    const int* unknowns(int e) const { return _elements.unknowns.data() + _elements.starts[std::size_t(e)]; }
    int numUnknowns(int e) const
    {
        return _elements.starts[std::size_t(e) + 1] - _elements.starts[std::size_t(e)];
    }
    const int* entries(int e) const { return _entries.data() + _entryStarts[std::size_t(e)]; }
    // The entry of the diagonal of column j.
    int diagonal(int j) const { return _diagonal[std::size_t(j)]; }
    // y = A x for the values of A on this pattern.
    void multiply(const std::vector<double>& values, const double* x, double* y) const;

private:
    // The elements of each unknown, compressed (an element as often as it holds the unknown).
    void incidence(std::vector<int>& starts, std::vector<int>& elements) const;
    void buildColumns(const std::vector<int>& incidenceStarts, const std::vector<int>& incidence);
    // Where each element's local pairs land, column by column.
    void placeElements(const std::vector<int>& incidenceStarts, const std::vector<int>& incidence);

    int _size = 0;
    std::vector<int> _columnStarts, _rows, _diagonal;
    Elements _elements;
    std::vector<std::size_t> _entryStarts;
    std::vector<int> _entries;
};
