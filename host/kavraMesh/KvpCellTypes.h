#pragma once

#include "KvCellType.h"

#include <array>
#include <cstddef>

// A cell type and its number of nodes N.
template <KvCellType T, int N>
struct KvpCellTypeN
{
    static constexpr KvCellType type = T;
    static constexpr int numNodes = N;
};

template <class... Types>
struct KvpCellTypeList
{
};

// The regular cell types that the meshes make (every host type but the hierarchical ones).
using KvpRegularCellTypes =
    KvpCellTypeList<KvpCellTypeN<KvLine2, 2>, KvpCellTypeN<KvLine3, 3>, KvpCellTypeN<KvPointPair, 2>,
                    KvpCellTypeN<KvQuad4, 4>, KvpCellTypeN<KvQuad8, 8>, KvpCellTypeN<KvQuad9, 9>,
                    KvpCellTypeN<KvTri3, 3>, KvpCellTypeN<KvTri6, 6>, KvpCellTypeN<KvInterface4, 4>,
                    KvpCellTypeN<KvInterface6, 6>, KvpCellTypeN<KvInterface6Q, 6>, KvpCellTypeN<KvHex8, 8>,
                    KvpCellTypeN<KvHex20, 20>, KvpCellTypeN<KvHex27, 27>, KvpCellTypeN<KvTet4, 4>,
                    KvpCellTypeN<KvInterface8, 8>, KvpCellTypeN<KvInterface12T, 12>, KvpCellTypeN<KvWedge6, 6>,
                    KvpCellTypeN<KvInterface9T, 9>, KvpCellTypeN<KvInterface12, 12>, KvpCellTypeN<KvTet10, 10>,
                    KvpCellTypeN<KvInterface6T, 6>, KvpCellTypeN<KvWedge15, 15>>;

// The hierarchical element types, made only for a mesh with hierarchical orders.
using KvpHierarchicalCellTypes = KvpCellTypeList<KvpCellTypeN<KvHQuad4, 4>, KvpCellTypeN<KvHHex8, 8>,
                                                 KvpCellTypeN<KvHInterface4, 4>, KvpCellTypeN<KvHInterface8, 8>>;

// The number of hierarchical order sets (P, Q) that one model can use.
constexpr int kvpNumHOrderSets = 3;

namespace KvpCellTypes {
using NodeCounts = std::array<int, KvNumCellTypes>;

constexpr NodeCounts none()
{
    NodeCounts counts{};
    for (int& n : counts)
        n = -1;
    return counts;
}

template <class... Types>
constexpr NodeCounts with(NodeCounts counts, KvpCellTypeList<Types...>)
{
    ((counts[std::size_t(Types::type)] = Types::numNodes), ...);
    return counts;
}

constexpr NodeCounts nodeCounts = with(with(none(), KvpRegularCellTypes()), KvpHierarchicalCellTypes());
}

// N of a type that the meshes make (regular or hierarchical), -1 for any other number.
inline int kvpCellNumNodes(int type)
{
    return unsigned(type) < unsigned(KvNumCellTypes) ? KvpCellTypes::nodeCounts[std::size_t(type)] : -1;
}
