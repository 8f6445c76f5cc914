/*
 * Binds the array cell template to the host cell, element and hierarchical-element bases, with and
 * without ghost nodes, and passes each combination to the generic allocators together with the
 * cell type, order-set index, cell id and storage pointers. Each public allocator is a one-line
 * wrapper; which concrete class a call makes depends on which alias it hands over.
 */
#include "KvpKavraCellAllocators.h"

#include "KvElement.h"
#include "KvLuaCell.h"
#include "KvLuaElement.h"
#include "KvLuaHElement.h"
#include "KvpGhostCellBase.h"
#include "KvpHElementBase.h"
#include "KvpKavraCellBase.h"

namespace {
template <KvCellType T, int N>
using Cell = KvpKavraCellBase<KvCell, KvLuaCell, T, N>;
template <KvCellType T, int N>
using Element = KvpKavraCellBase<KvElement, KvLuaElement, T, N>;
// The ghost variants wrap the array cell in KvpGhostCellBase, which puts ghost-node positions
// after the N regular node positions.
template <KvCellType T, int N>
using GhostCell = KvpGhostCellBase<KvpKavraCellBase, KvCell, KvLuaCell, T, N>;
template <KvCellType T, int N>
using GhostElement = KvpGhostCellBase<KvpKavraCellBase, KvElement, KvLuaElement, T, N>;
// Hierarchical elements always carry ghost nodes, and their base KvpHElementBase<k> reads their
// orders from pair k of the order-set table.
template <int k, KvCellType T, int N>
using HElement = KvpGhostCellBase<KvpKavraCellBase, KvpHElementBase<k>, KvLuaHElement, T, N>;
}

KvCell* kavraCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return kvpRegularCellAllocator<Cell>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}

KvCell* kavraElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return kvpRegularCellAllocator<Element>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}

KvCell* kavraGhostCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return kvpRegularCellAllocator<GhostCell>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}

KvCell* kavraGhostElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return kvpRegularCellAllocator<GhostElement>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}

KvCell* kavraHElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    // Only this allocator uses the hierarchical path, because its alias takes the order-set index
    // k as well as the type and node count.
    return kvpHierarchicalCellAllocator<HElement>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}
