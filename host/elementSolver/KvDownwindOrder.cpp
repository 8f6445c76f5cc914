/*
 * Builds a downwind order in two passes. findDownstream lists for each unknown j the unknowns i it
 * feeds. The constructor then topologically sorts along those edges, always taking the smallest
 * ready unknown and breaking cycles with the smallest unplaced one.
 */
#include "KvDownwindOrder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace {
// Asymmetries below this share of the couplings are rounding.
constexpr double significant = 1e-8;

// Entry (i, j), zero where the pattern has none.
double entry(const int* columnStarts, const int* rows, const double* values, int i, int j)
{
    // The binary search needs each column's rows in increasing order.
    const int* first = rows + columnStarts[j];
    const int* last = rows + columnStarts[j + 1];
    const int* at = std::lower_bound(first, last, i);
    return at != last && *at == i ? values[at - rows] : 0.0;
}

// The unknowns downstream of each unknown j: downstream[starts[j]] to downstream[starts[j + 1]].
struct Downstream
{
    std::vector<int> starts{0}, unknowns;
};

Downstream findDownstream(int n, const int* columnStarts, const int* rows, const double* values)
{
    Downstream downstream;
    for (int j = 0; j < n; ++j) {
        for (int p = columnStarts[j]; p < columnStarts[j + 1]; ++p) {
            const int i = rows[p];
            const double aij = values[p], aji = entry(columnStarts, rows, values, j, i);
            // Example: a_ij = -3 and a_ji = -1 give -2, below -4e-8, so i is listed downstream of
            // j; swapped values give no edge. Diagonal entries are never edges.
            if (i != j && aij - aji < -significant * (std::abs(aij) + std::abs(aji)))
                downstream.unknowns.push_back(i);
        }
        downstream.starts.push_back(int(downstream.unknowns.size()));
    }
    return downstream;
}
}

KvDownwindOrder::KvDownwindOrder(int n, const int* columnStarts, const int* rows, const double* values)
{
    const Downstream downstream = findDownstream(n, columnStarts, rows, values);
    // Kahn's topological sort, the smallest ready unknown first.
    std::vector<int> upstreamLeft(std::size_t(n), 0);
    for (int i : downstream.unknowns)
        ++upstreamLeft[std::size_t(i)];
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int i = 0; i < n; ++i)
        if (upstreamLeft[std::size_t(i)] == 0)
            ready.push(i);
    std::vector<char> placed(std::size_t(n), 0);
    _unknowns.clear();
    _unknowns.reserve(std::size_t(n));
    int smallestLeft = 0;
    while (int(_unknowns.size()) < n) {
        // An empty queue with unknowns left means the rest sit on cycles; the smallest unplaced
        // one goes in despite its upstream count. smallestLeft only moves forward, since placed
        // entries never reset.
        if (ready.empty()) {
            while (placed[std::size_t(smallestLeft)])
                ++smallestLeft;
            ready.push(smallestLeft);
        }
        const int j = ready.top();
        ready.pop();
        if (placed[std::size_t(j)])
            continue;
        placed[std::size_t(j)] = 1;
        _unknowns.push_back(j);
        for (int p = downstream.starts[std::size_t(j)]; p < downstream.starts[std::size_t(j) + 1]; ++p) {
            const int i = downstream.unknowns[std::size_t(p)];
            // An unknown becomes ready once its last upstream unknown is placed, unless it was
            // already placed through a cycle.
            if (--upstreamLeft[std::size_t(i)] == 0 && !placed[std::size_t(i)])
                ready.push(i);
        }
    }
}
