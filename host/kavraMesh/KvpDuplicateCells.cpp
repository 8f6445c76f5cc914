#include "KvpDuplicateCells.h"

#include "KvCellGeometry.h"
#include "KvpMeshTable.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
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

uint64_t hashOf(KvCellType type, const SortedNodes& nodes)
{
    uint64_t h = uint64_t(type) + 0x9e3779b97f4a7c15ULL;
    for (int node : nodes) {
        h ^= uint64_t(uint32_t(node)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h *= 0xbf58476d1ce4e5b9ULL;
    }
    return h ^ (h >> 31);
}

std::vector<CellNodes> cellsOf(const KvpMeshTable& table)
{
    std::vector<CellNodes> cells;
    cells.reserve(table.cellTypes.size());
    size_t next = 1;
    for (KvCellType type : table.cellTypes) {
        const int numNodes = KvCellGeometry(type).numNodes();
        cells.push_back({type, table.cells.data() + next + 2, numNodes});
        next += 2 + size_t(numNodes);
    }
    return cells;
}
}

std::pair<int, int> kvpDuplicateCell(const KvpMeshTable& table)
{
    const std::vector<CellNodes> cells = cellsOf(table);
    // Open addressing on the hash of the sorted nodes: slot -> cell + 1, 0 when free.
    size_t numSlots = 16;
    while (numSlots < 2 * cells.size())
        numSlots *= 2;
    std::vector<int> slots(numSlots, 0);
    std::vector<uint64_t> hashes(numSlots, 0);
    for (size_t c = 0; c < cells.size(); ++c) {
        const SortedNodes nodes = cells[c].sorted();
        const uint64_t hash = hashOf(cells[c].type, nodes);
        for (size_t s = size_t(hash) & (numSlots - 1);; s = (s + 1) & (numSlots - 1)) {
            if (slots[s] == 0) {
                slots[s] = int(c) + 1;
                hashes[s] = hash;
                break;
            }
            const CellNodes& other = cells[size_t(slots[s] - 1)];
            if (hashes[s] == hash && other.type == cells[c].type && other.sorted() == nodes)
                return {int(c), slots[s] - 1};
        }
    }
    return {-1, -1};
}
