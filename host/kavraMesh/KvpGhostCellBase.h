#pragma once

#include "KvpCellBase.h"

#include <QVarLengthArray>

// A cell that carries ghost nodes after its N regular nodes: Cell<B, L, T, N> (a cell template
// such as KvpKavraCellBase) with a list of ghost-node indices. Node position N + g is ghost node g,
// returned with bit 31 set. Up to two ghost nodes live inside the object.
template <template <class, class, KvCellType, int> class Cell, class B, class L, KvCellType T, int N>
class KvpGhostCellBase : public Cell<B, L, T, N>
{
public:
    KvpGhostCellBase(int cellId, int* nodeStorage, int* propertyIndices)
        : Cell<B, L, T, N>(cellId, nodeStorage, propertyIndices)
    {
    }

    int numGhostNodes() const override { return _ghostNodes.size(); }

    // -1 for a position past the ghost nodes.
    int node(int i) const override
    {
        if (i < N)
            return Cell<B, L, T, N>::node(i);
        return i - N < _ghostNodes.size() ? _ghostNodes[i - N] : -1;
    }

    // Appends ghost node g (given with or without bit 31) and tells the mesh the cell's new counts;
    // returns the node position of the new ghost node, or -1 when g is not below the mesh's
    // ghost-node count.
    int addGhostNode(int ghost, KvCellMesh* mesh) override
    {
        const int g = kvpUnmarked(ghost);
        if (!mesh || g >= mesh->numGhostNodes())
            return -1;
        _ghostNodes.append(kvpMarked(g, true));
        const int count = _ghostNodes.size();
        mesh->ghostNodesUpdated(count, count + N);
        return count + N - 1;
    }

    // Removes the ghost node at node position p; the later ones move down. Other positions are
    // ignored.
    void removeGhostNode(int position) override
    {
        const int g = position - N;
        if (g >= 0 && g < _ghostNodes.size())
            _ghostNodes.remove(g);
    }

    // The ghost nodes become exactly these n values, stored as given.
    void replaceGhostNodes(const int* ghosts, int n) override
    {
        _ghostNodes.resize(ghosts ? std::max(n, 0) : 0);
        std::copy(ghosts, ghosts + _ghostNodes.size(), _ghostNodes.data());
    }

private:
    QVarLengthArray<int, 2> _ghostNodes;
};
