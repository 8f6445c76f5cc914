#pragma once

#include "KvpCellAllocator.h"

// The allocators of the plain mesh's array cells (KvpKavraCellBase), each driven by the cell
// type table: cells and elements, with and without ghost nodes, and hierarchical elements (with
// ghost nodes, for the order indices 0 to kvpNumHOrderSets - 1).
KvCell* kavraCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
KvCell* kavraElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
KvCell* kavraGhostCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
KvCell* kavraGhostElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage,
                                   int* propertyIndices);
KvCell* kavraHElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
