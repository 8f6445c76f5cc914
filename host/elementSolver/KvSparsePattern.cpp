#include "KvSparsePattern.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

KvSparsePattern::KvSparsePattern(int numUnknowns, const std::vector<std::vector<int>>& elementUnknowns)
    : _size(numUnknowns)
{
    const std::size_t n = std::size_t(numUnknowns);
    // The elements of each unknown, compressed.
    std::vector<int> incidenceStarts(n + 1, 0);
    for (const std::vector<int>& unknowns : elementUnknowns)
        for (int u : unknowns)
            ++incidenceStarts[std::size_t(u) + 1];
    for (std::size_t u = 0; u < n; ++u)
        incidenceStarts[u + 1] += incidenceStarts[u];
    std::vector<int> incidence(std::size_t(incidenceStarts[n]));
    std::vector<int> fill(incidenceStarts.begin(), incidenceStarts.end() - 1);
    for (std::size_t e = 0; e < elementUnknowns.size(); ++e)
        for (int u : elementUnknowns[e])
            incidence[std::size_t(fill[std::size_t(u)]++)] = int(e);

    // Column j holds the unknowns of the elements of j, and j itself.
    std::vector<int> seen(n, -1);
    _columnStarts.assign(1, 0);
    _diagonal.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t first = _rows.size();
        seen[j] = int(j);
        _rows.push_back(int(j));
        for (int k = incidenceStarts[j]; k < incidenceStarts[j + 1]; ++k)
            for (int u : elementUnknowns[std::size_t(incidence[std::size_t(k)])])
                if (seen[std::size_t(u)] != int(j)) {
                    seen[std::size_t(u)] = int(j);
                    _rows.push_back(u);
                }
        std::sort(_rows.begin() + std::ptrdiff_t(first), _rows.end());
        if (_rows.size() > std::size_t(std::numeric_limits<int>::max()))
            throw std::length_error("sparse pattern too large");
        _columnStarts.push_back(int(_rows.size()));
        _diagonal[j] = entry(int(j), int(j));
    }
    _rows.shrink_to_fit();
    setElements(elementUnknowns);
}

void KvSparsePattern::setElements(const std::vector<std::vector<int>>& elementUnknowns)
{
    releaseElements();
    std::size_t numUnknowns = 0, numEntries = 0;
    for (const std::vector<int>& unknowns : elementUnknowns) {
        numUnknowns += unknowns.size();
        numEntries += unknowns.size() * unknowns.size();
    }
    _unknowns.reserve(numUnknowns);
    _entries.reserve(numEntries);
    _elementStarts.reserve(elementUnknowns.size() + 1);
    _entryStarts.reserve(elementUnknowns.size() + 1);
    _elementStarts.assign(1, 0);
    _entryStarts.assign(1, 0);
    for (const std::vector<int>& unknowns : elementUnknowns) {
        _unknowns.insert(_unknowns.end(), unknowns.begin(), unknowns.end());
        _elementStarts.push_back(int(_unknowns.size()));
        for (int uj : unknowns)
            for (int ui : unknowns)
                _entries.push_back(entry(ui, uj));
        _entryStarts.push_back(_entries.size());
    }
}

void KvSparsePattern::releaseElements()
{
    std::vector<int>().swap(_elementStarts);
    std::vector<int>().swap(_unknowns);
    std::vector<std::size_t>().swap(_entryStarts);
    std::vector<int>().swap(_entries);
}

int KvSparsePattern::entry(int row, int column) const
{
    const auto begin = _rows.begin() + _columnStarts[std::size_t(column)];
    const auto end = _rows.begin() + _columnStarts[std::size_t(column) + 1];
    return int(std::lower_bound(begin, end, row) - _rows.begin());
}

void KvSparsePattern::multiply(const std::vector<double>& values, const double* x, double* y) const
{
    std::fill(y, y + _size, 0.0);
    for (int j = 0; j < _size; ++j) {
        const double xj = x[j];
        for (int k = _columnStarts[std::size_t(j)]; k < _columnStarts[std::size_t(j) + 1]; ++k)
            y[_rows[std::size_t(k)]] += values[std::size_t(k)] * xj;
    }
}
