/*
 * Finds a pair of cells with the same type and the same set of nodes in a mesh table. cellsOf
 * reads each cell's nodes from the flat cell list, bucketsBySmallestNode groups the cells by their
 * smallest node with a stable counting sort, and kvpDuplicateCell compares cells only within a
 * bucket. It returns the later and earlier cell ids of the pair whose later cell comes first in
 * the table, or (-1, -1).
 */
#include "KvpDuplicateCells.h"

#include "KvCellGeometry.h"
#include "KvpMeshTable.h"

#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace {
using SortedNodes = QVarLengthArray<int, 32>;

struct CellNodes
{
    KvCellType type;
    const int* nodes;
    int numNodes;

    SortedNodes sorted() const
    {
        SortedNodes result;
        result.append(nodes, numNodes);
        std::sort(result.begin(), result.end());
        return result;
    }
};

std::vector<CellNodes> cellsOf(const KvpMeshTable& table)
{
    std::vector<CellNodes> cells;
    cells.reserve(table.cellTypes.size());
    size_t next = 1;
    for (KvCellType type : table.cellTypes) {
        const int numNodes = KvCellGeometry(type).numNodes();
        // The cell list starts with the count, and each cell starts with its type and property
        // index, so its nodes begin two ints after next.
        cells.push_back({type, table.cells.data() + next + 2, numNodes});
        next += 2 + size_t(numNodes);
    }
    return cells;
}

int smallestNode(const CellNodes& cell)
{
    return *std::min_element(cell.nodes, cell.nodes + cell.numNodes);
}

// The cells in buckets by their smallest node, each bucket in the table's order (a counting sort:
// cells numbered along their nodes make it one pass through memory).
void bucketsBySmallestNode(const std::vector<CellNodes>& cells, int numNodes, std::vector<int>& starts,
                           std::vector<int>& order)
{
    starts.assign(size_t(numNodes) + 1, 0);
    for (const CellNodes& cell : cells)
        ++starts[size_t(smallestNode(cell)) + 1];
    for (size_t n = 1; n < starts.size(); ++n)
        starts[n] += starts[n - 1];
    std::vector<int> next(starts.begin(), starts.end() - 1);
    order.resize(cells.size());
    for (size_t c = 0; c < cells.size(); ++c)
        order[size_t(next[size_t(smallestNode(cells[c]))]++)] = int(c);
}
}

// Cells of the same nodes share their smallest node: only cells of one bucket are compared.
std::pair<int, int> kvpDuplicateCell(const KvpMeshTable& table)
{
    const std::vector<CellNodes> cells = cellsOf(table);
    std::vector<int> starts, order;
    bucketsBySmallestNode(cells, table.numNodes(), starts, order);
    std::pair<int, int> first{-1, -1};
    for (size_t bucket = 0; bucket + 1 < starts.size(); ++bucket)
        for (int b = starts[bucket] + 1; b < starts[bucket + 1]; ++b) {
            const CellNodes& later = cells[size_t(order[size_t(b)])];
            for (int a = starts[bucket]; a < b; ++a) {
                const CellNodes& earlier = cells[size_t(order[size_t(a)])];
                // Sorting makes the node order irrelevant: Tri3 cells {3, 5, 7} and {7, 3, 5}
                // match.
                if (earlier.type != later.type || earlier.sorted() != later.sorted())
                    continue;
                if (first.first < 0 || order[size_t(b)] < first.first)
                    first = {order[size_t(b)], order[size_t(a)]};
                // Within a bucket, earlier cells come in table order, so the first match is the
                // earliest twin; across buckets, the pair with the smallest later id wins.
                break;
            }
        }
    return first;
}
