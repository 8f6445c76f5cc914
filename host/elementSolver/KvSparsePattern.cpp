/*
 * Builds the compressed-column sparsity pattern of a finite-element matrix from each element's
 * list of unknowns, and records where each of an element's local pairs lands in that pattern. The
 * constructors flatten the lists, build the elements of each unknown, build the columns, and then
 * place the elements, in that order. setElements repeats only the last two steps, on columns
 * already built. multiply reads a value array that is aligned entry for entry with rows().
 */
#include "KvSparsePattern.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {
// Appends each list to one array and pushes its end offset after the leading 0 that Elements
// starts with. For example, {{0, 2}, {2, 1, 3}} gives unknowns 0 2 2 1 3 and starts 0 2 5.
KvSparsePattern::Elements flattened(const std::vector<std::vector<int>>& elementUnknowns)
{
    KvSparsePattern::Elements elements;
    for (const std::vector<int>& unknowns : elementUnknowns) {
        elements.unknowns.insert(elements.unknowns.end(), unknowns.begin(), unknowns.end());
        elements.starts.push_back(int(elements.unknowns.size()));
    }
    return elements;
}
}

KvSparsePattern::KvSparsePattern(int numUnknowns, const std::vector<std::vector<int>>& elementUnknowns)
    : KvSparsePattern(numUnknowns, flattened(elementUnknowns))
{
}

KvSparsePattern::KvSparsePattern(int numUnknowns, Elements elements)
    : _size(numUnknowns), _elements(std::move(elements))
{
    // Both later steps read the incidence. The columns must exist before the elements are placed,
    // because placement looks rows up in _columnStarts and _rows.
    std::vector<int> incidenceStarts, incident;
    incidence(incidenceStarts, incident);
    buildColumns(incidenceStarts, incident);
    placeElements(incidenceStarts, incident);
}

// A counting sort: count each unknown at index u + 1, take prefix sums, then scatter the element
// numbers. For unknowns 0 2 2 1 3 in elements {0, 2} and {2, 1, 3}, with four unknowns, starts
// becomes 0 1 2 4 5, and unknown 2 lists elements 0 and 1. The elements of each unknown come in
// ascending order.
void KvSparsePattern::incidence(std::vector<int>& starts, std::vector<int>& elements) const
{
    const std::size_t n = std::size_t(_size);
    starts.assign(n + 1, 0);
    for (int u : _elements.unknowns)
        ++starts[std::size_t(u) + 1];
    for (std::size_t u = 0; u < n; ++u)
        starts[u + 1] += starts[u];
    elements.resize(std::size_t(starts[n]));
    // The next free slot of each unknown, advanced as it is written.
    std::vector<int> fill(starts.begin(), starts.end() - 1);
    for (int e = 0; e < numElements(); ++e)
        for (int k = _elements.starts[std::size_t(e)]; k < _elements.starts[std::size_t(e) + 1]; ++k)
            elements[std::size_t(fill[std::size_t(_elements.unknowns[std::size_t(k)])]++)] = e;
}

void KvSparsePattern::buildColumns(const std::vector<int>& incidenceStarts, const std::vector<int>& incidence)
{
    // Column j holds the unknowns of the elements of j, and j itself, each once and in order:
    // counted first, so that the rows take their memory once.
    const std::size_t n = std::size_t(_size);
    // Each unknown is stamped with the column that last took it, so no clearing is needed between
    // columns; -1 matches no column.
    std::vector<int> seen(n, -1);
    auto forEachRow = [&](std::size_t j, auto&& row) {
        // The diagonal is always in the pattern, even for an unknown that no element holds.
        seen[j] = int(j);
        row(int(j));
        for (int k = incidenceStarts[j]; k < incidenceStarts[j + 1]; ++k) {
            const int e = incidence[std::size_t(k)];
            for (const int *u = unknowns(e), *end = u + numUnknowns(e); u != end; ++u)
                if (seen[std::size_t(*u)] != int(j)) {
                    seen[std::size_t(*u)] = int(j);
                    row(*u);
                }
        }
    };
    _columnStarts.assign(n + 1, 0);
    std::size_t numEntries = 0;
    for (std::size_t j = 0; j < n; ++j) {
        forEachRow(j, [&](int) { ++numEntries; });
        // Column starts are int, so a pattern past INT_MAX entries is refused instead of wrapping.
        if (numEntries > std::size_t(std::numeric_limits<int>::max()))
            throw std::length_error("sparse pattern too large");
        _columnStarts[j + 1] = int(numEntries);
    }
    // The first pass leaves stamps equal to column numbers, which would make the second pass skip
    // rows it must write.
    std::fill(seen.begin(), seen.end(), -1);
    _rows.resize(numEntries);
    _diagonal.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto first = _rows.begin() + _columnStarts[j], end = _rows.begin() + _columnStarts[j + 1];
        auto next = first;
        forEachRow(j, [&](int row) { *next++ = row; });
        // Rows are gathered in visiting order and must be sorted for the binary search below and
        // for column order.
        std::sort(first, end);
        // Stores the diagonal's index into the whole of _rows, not its offset in the column. Row j
        // is always present, so the search finds it.
        _diagonal[j] = int(std::lower_bound(first, end, int(j)) - _rows.begin());
    }
}

// The columns are kept, and only the element positions are rebuilt on them.
void KvSparsePattern::setElements(Elements elements)
{
    releaseElements();
    _elements = std::move(elements);
    std::vector<int> incidenceStarts, incident;
    incidence(incidenceStarts, incident);
    placeElements(incidenceStarts, incident);
}

void KvSparsePattern::placeElements(const std::vector<int>& incidenceStarts, const std::vector<int>& incidence)
{
    const std::size_t numElements = std::size_t(this->numElements());
    // Each element takes m * m positions; an element with 3 unknowns takes 9.
    _entryStarts.resize(numElements + 1);
    _entryStarts[0] = 0;
    for (std::size_t e = 0; e < numElements; ++e) {
        const std::size_t m = std::size_t(numUnknowns(int(e)));
        _entryStarts[e + 1] = _entryStarts[e] + m * m;
    }
    _entries.resize(_entryStarts.back());
    // Column j's entries by row, then the local pairs (a, b) of its elements with unknown b = j.
    std::vector<int> position(static_cast<std::size_t>(_size));
    // position maps a row to its entry index within column j only. Every unknown sharing an
    // element with j is a row of that column, so only fresh values are read.
    for (std::size_t j = 0; j < std::size_t(_size); ++j) {
        for (int k = _columnStarts[j]; k < _columnStarts[j + 1]; ++k)
            position[std::size_t(_rows[std::size_t(k)])] = k;
        for (int i = incidenceStarts[j]; i < incidenceStarts[j + 1]; ++i) {
            const int e = incidence[std::size_t(i)], m = numUnknowns(e);
            const int* u = unknowns(e);
            int* out = _entries.data() + _entryStarts[std::size_t(e)];
            // Every local b whose unknown is j fills local column b, column-major. For unknowns
            // {2, 1, 3} and j = 1, b = 1 writes out[3], out[4] and out[5] with the entries of rows
            // 2, 1 and 3.
            for (int b = 0; b < m; ++b)
                if (u[b] == int(j))
                    for (int a = 0; a < m; ++a)
                        out[a + m * b] = position[std::size_t(u[a])];
        }
    }
}

// Swapping with empty vectors gives their memory back. Afterwards hasElements() is false and
// numElements() is 0.
void KvSparsePattern::releaseElements()
{
    _elements = Elements();
    std::vector<std::size_t>().swap(_entryStarts);
    std::vector<int>().swap(_entries);
}

// values must align with rows(). y is zeroed before x is read, so x and y must not share memory.
// Each column j adds values times x[j] into the rows it holds.
void KvSparsePattern::multiply(const std::vector<double>& values, const double* x, double* y) const
{
    std::fill(y, y + _size, 0.0);
    for (int j = 0; j < _size; ++j) {
        const double xj = x[j];
        for (int k = _columnStarts[std::size_t(j)]; k < _columnStarts[std::size_t(j) + 1]; ++k)
            y[_rows[std::size_t(k)]] += values[std::size_t(k)] * xj;
    }
}
