#pragma once

#include "KvpCellTypes.h"

#include <iterator>

class KvCell;

// Makes a new cell of a type, owned by the caller, or null when it makes no cell of that type.
// nodeStorage: room for the cell's N node indices, handed out by the cell data (cells that keep
// their nodes elsewhere ignore it); propertyIndices: one slot per property set of the mesh.
typedef KvCell* (*KvCellAllocator)(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage,
                                   int* propertyIndices);

// Makes Cell<T, N> for the types of a list, by a table on the type number. Every cell class is
// constructed with (cell id, node storage, property index storage).
template <template <KvCellType, int> class Cell, class List>
class KvpCellFactory;

template <template <KvCellType, int> class Cell, class... Types>
class KvpCellFactory<Cell, KvpCellTypeList<Types...>>
{
public:
    static KvCell* create(int type, int cellId, int* nodeStorage, int* propertyIndices)
    {
        static constexpr Makers makers = table();
        const Maker make = unsigned(type) < unsigned(KvNumCellTypes) ? makers[std::size_t(type)] : nullptr;
        return make ? make(cellId, nodeStorage, propertyIndices) : nullptr;
    }

private:
    typedef KvCell* (*Maker)(int, int*, int*);
    using Makers = std::array<Maker, KvNumCellTypes>;

    template <class Type>
    static KvCell* make(int cellId, int* nodeStorage, int* propertyIndices)
    {
        return new Cell<Type::type, Type::numNodes>(cellId, nodeStorage, propertyIndices);
    }

    static constexpr Makers table()
    {
        Makers makers{};
        ((makers[std::size_t(Types::type)] = &make<Types>), ...);
        return makers;
    }
};

// An allocator of the regular cell types; the hierarchical order index is not used.
template <template <KvCellType, int> class Cell>
KvCell* kvpRegularCellAllocator(KvCellType type, int, int cellId, int* nodeStorage, int* propertyIndices)
{
    return KvpCellFactory<Cell, KvpRegularCellTypes>::create(type, cellId, nodeStorage, propertyIndices);
}

// HCell<k, T, N> with the order index k bound.
template <template <int, KvCellType, int> class HCell, int k>
struct KvpOrderBoundCell
{
    template <KvCellType T, int N>
    using Cell = HCell<k, T, N>;
};

// An allocator of the hierarchical types, for the order indices 0 to kvpNumHOrderSets - 1; null for
// any other type or order index.
template <template <int, KvCellType, int> class HCell>
KvCell* kvpHierarchicalCellAllocator(KvCellType type, int hOrderIndex, int cellId, int* nodeStorage,
                                     int* propertyIndices)
{
    typedef KvCell* (*Create)(int, int, int*, int*);
    static constexpr Create byOrder[] = {
        &KvpCellFactory<KvpOrderBoundCell<HCell, 0>::template Cell, KvpHierarchicalCellTypes>::create,
        &KvpCellFactory<KvpOrderBoundCell<HCell, 1>::template Cell, KvpHierarchicalCellTypes>::create,
        &KvpCellFactory<KvpOrderBoundCell<HCell, 2>::template Cell, KvpHierarchicalCellTypes>::create,
    };
    static_assert(std::size(byOrder) == kvpNumHOrderSets, "one factory per order set");
    return unsigned(hOrderIndex) < std::size(byOrder) ? byOrder[hOrderIndex](type, cellId, nodeStorage, propertyIndices)
                                                      : nullptr;
}
