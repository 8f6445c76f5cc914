#pragma once

#include "KvpCellBase.h"

// The array cell of the plain mesh: a generic cell that keeps its N node indices in the storage
// that the cell data hands it.
template <class B, class L, KvCellType T, int N>
class KvpKavraCellBase : public KvpCellBase<B, L, T, N>
{
public:
    KvpKavraCellBase(int cellId, int* nodeStorage, int* propertyIndices)
        : KvpCellBase<B, L, T, N>(cellId, propertyIndices), _nodes(nodeStorage)
    {
    }

    // -1 for a position outside 0 .. N - 1.
    int node(int i) const override { return unsigned(i) < unsigned(N) ? _nodes[i] : -1; }

    // Every node must be a regular node of the mesh (0 .. numNodes - 1; without a mesh, not
    // negative), else nothing changes and the answer is false.
    bool setNodes(const int* nodes, KvCellMesh* mesh) override
    {
        if (!nodes || !_nodes)
            return false;
        for (int i = 0; i < N; ++i)
            if (nodes[i] < 0 || (mesh && nodes[i] >= mesh->numNodes()))
                return false;
        std::copy(nodes, nodes + N, _nodes);
        return true;
    }

private:
    int* _nodes;  // not owned: the cell data's storage
};
