#pragma once

#include "KvpCellMeshData.h"

// The cell data of a facetGrid mesh: the host cell data, whose cells are faces of the mesh's
// half-edge mesh; that mesh belongs to the node data, and the cells find it through the registry.
class KvpOmCellMeshData : public KvpCellMeshData
{
public:
    // As the host cell data adds them. A batch that at least doubles the faces (a load) first
    // makes room in the half-edge mesh for its faces and edges, so that the arrays grow once.
    int addCells(KvCellMesh* mesh, int* cells, KvCellAllocator allocator, QList<KvValueInfo*> infos) override;
    // No node storage: the cells keep their corners in their faces and their other nodes in
    // themselves.
    int* allocCellNodes(int n) override;
    void adjustCellNodes(int n) override;
    // The half-edge mesh reports no cell memory.
    quint64 cellMemory() const override;
};
