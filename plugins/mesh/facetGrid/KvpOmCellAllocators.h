#pragma once

#include "KvpCellAllocator.h"

class KvCell;
class KvElement;
class KvLuaCell;
class KvLuaElement;

// The allocators of the facetGrid cells (KvpOmCellBase), each driven by the host's cell type
// table: cells and elements, with and without ghost nodes, and hierarchical elements (with ghost
// nodes, for the order indices 0 to kvpNumHOrderSets - 1). Every one refuses (null) a type it does
// not make and a cell id outside 0 .. kvpMaxCellId.
KvCell* omCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
KvCell* omElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
KvCell* omGhostCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
KvCell* omGhostElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);
KvCell* omHElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices);

// The regular allocators of the cells of host class B with Lua proxy L: without and with ghost
// nodes.
template <class B, class L>
struct KvpOmAllocators;

template <>
struct KvpOmAllocators<KvCell, KvLuaCell>
{
    static constexpr KvCellAllocator plain = &omCellAllocator;
    static constexpr KvCellAllocator ghost = &omGhostCellAllocator;
};

template <>
struct KvpOmAllocators<KvElement, KvLuaElement>
{
    static constexpr KvCellAllocator plain = &omElementAllocator;
    static constexpr KvCellAllocator ghost = &omGhostElementAllocator;
};
