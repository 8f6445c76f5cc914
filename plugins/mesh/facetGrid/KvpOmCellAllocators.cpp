#include "KvpOmCellAllocators.h"

#include "KvElement.h"
#include "KvLuaCell.h"
#include "KvLuaElement.h"
#include "KvLuaHElement.h"
#include "KvpHElementBase.h"
#include "KvpOmCellBase.h"

// The cell classes by kind. They live in a named namespace: GCC gives the factory instances of an
// alias template from an anonymous namespace weak external symbols named after the alias alone,
// which the host library's allocators of the same alias names would interpose.
namespace KvpOmCellKinds {
template <KvCellType T, int N>
using Cell = KvpOmCellBase<KvCell, KvLuaCell, T, N>;
template <KvCellType T, int N>
using Element = KvpOmCellBase<KvElement, KvLuaElement, T, N>;
template <KvCellType T, int N>
using GhostCell = KvpOmGhostCellBase<KvCell, KvLuaCell, T, N>;
template <KvCellType T, int N>
using GhostElement = KvpOmGhostCellBase<KvElement, KvLuaElement, T, N>;
template <int k, KvCellType T, int N>
using HElement = KvpOmGhostCellBase<KvpHElementBase<k>, KvLuaHElement, T, N>;
}

namespace {
using namespace KvpOmCellKinds;

// The allocator, for a valid cell id.
template <KvCellAllocator allocate>
KvCell* withCellId(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return kvpIsCellId(cellId) ? allocate(type, hOrderIndex, cellId, nodeStorage, propertyIndices) : nullptr;
}
}

KvCell* omCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return withCellId<&kvpRegularCellAllocator<Cell>>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}

KvCell* omElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return withCellId<&kvpRegularCellAllocator<Element>>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}

KvCell* omGhostCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return withCellId<&kvpRegularCellAllocator<GhostCell>>(type, hOrderIndex, cellId, nodeStorage, propertyIndices);
}

KvCell* omGhostElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return withCellId<&kvpRegularCellAllocator<GhostElement>>(type, hOrderIndex, cellId, nodeStorage,
                                                              propertyIndices);
}

KvCell* omHElementAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage, int* propertyIndices)
{
    return withCellId<&kvpHierarchicalCellAllocator<HElement>>(type, hOrderIndex, cellId, nodeStorage,
                                                               propertyIndices);
}
