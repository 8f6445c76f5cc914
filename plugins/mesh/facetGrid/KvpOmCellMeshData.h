#pragma once

#include "KvpCellMeshData.h"

// The cell data of a facetGrid mesh: the host cell data, whose cells are faces of the mesh's
// half-edge mesh; that mesh belongs to the node data, and the cells find it through the registry.
class KvpOmCellMeshData : public KvpCellMeshData
{
public:
    // The half-edge mesh reports no cell memory.
    quint64 cellMemory() const override;
};
