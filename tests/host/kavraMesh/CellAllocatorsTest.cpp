// The allocators over every cell type number.
#include "KvElement.h"
#include "KvHElement.h"
#include "KvpKavraCellAllocators.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Runs each of the five allocators over every entry of typeCases. A type number whose node count
// is zero, or whose hierarchical flag differs from the allocator's, must give null. Any other must
// give an active cell of that type and node count, with id 12 and no ghost nodes. The element,
// ghost and hierarchical flags of the allocator case are matched against a cast to KvElement, a
// cast to KvHElement, and whether addGhostNode returns an index of zero or more. A second test
// checks that the hierarchical allocator binds its element to the order set named by its second
// argument.
struct TypeCase
{
    int type;
    int numNodes;  // 0: no cell of this number
    bool hierarchical;
};

// Numbers 32, -1 and 1000 lie outside the table of cell types, so every allocator must return null
// for them. Rows 28 to 31 are the only hierarchical ones.
const TypeCase typeCases[] = {
    {0, 2, false},   {1, 3, false},   {2, 2, false},   {3, 0, false},   {4, 4, false},    {5, 8, false},
    {6, 9, false},   {7, 3, false},   {8, 6, false},   {9, 4, false},   {10, 6, false},   {11, 6, false},
    {12, 0, false},  {13, 8, false},  {14, 20, false}, {15, 27, false}, {16, 4, false},   {17, 8, false},
    {18, 12, false}, {19, 0, false},  {20, 0, false},  {21, 6, false},  {22, 9, false},   {23, 12, false},
    {24, 0, false},  {25, 10, false}, {26, 6, false},  {27, 15, false}, {28, 4, true},    {29, 8, true},
    {30, 4, true},   {31, 8, true},   {32, 0, false},  {-1, 0, false},  {1000, 0, false},
};

struct AllocatorCase
{
    const char* name;
    KvCellAllocator allocator;
    bool elements;
    bool ghosts;
    bool hierarchical;
};

// Only the hElement row has hierarchical set. It must refuse every plain type, and the other four
// must refuse types 28 to 31.
const AllocatorCase allocatorCases[] = {
    {"cell", &kavraCellAllocator, false, false, false},
    {"element", &kavraElementAllocator, true, false, false},
    {"ghostCell", &kavraGhostCellAllocator, false, true, false},
    {"ghostElement", &kavraGhostElementAllocator, true, true, false},
    {"hElement", &kavraHElementAllocator, true, true, true},
};

class Allocators : public ::testing::TestWithParam<AllocatorCase>
{
};

// A mesh with ghost nodes, to see whether a cell takes one.
struct GhostMesh
{
    GhostMesh()
    {
        mesh.addNodes(1);
        mesh.addGhostNodes(1);
    }
    CellMesh mesh;
};
}

TEST_P(Allocators, MakeEveryTypeOfTheirFamilyAndNothingElse)
{
    const AllocatorCase& a = GetParam();
    GhostMesh ghosts;
    // The 27 zeroed slots cover the largest node count in typeCases (27, for type 15), so every
    // call has room for its nodes.
    int nodes[27] = {};
    int properties[1] = {};
    for (const TypeCase& t : typeCases) {
        SCOPED_TRACE(t.type);
        // The 12 passed here is the id checked below; the unique_ptr deletes whatever cell is
        // made, and a null result is only compared.
        const std::unique_ptr<KvCell> cell(a.allocator(KvCellType(t.type), 1, 12, nodes, properties));
        if (t.numNodes == 0 || t.hierarchical != a.hierarchical) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type(), t.type);
        EXPECT_EQ(cell->numNodes(), t.numNodes);
        EXPECT_EQ(kvpCellNumNodes(t.type), t.numNodes);
        EXPECT_EQ(cell->id(), 12);
        EXPECT_TRUE(cell->isActive());
        EXPECT_EQ(cell->numGhostNodes(), 0);
        EXPECT_EQ(dynamic_cast<KvElement*>(cell.get()) != nullptr, a.elements);
        EXPECT_EQ(dynamic_cast<KvHElement*>(cell.get()) != nullptr, a.hierarchical);
        // GhostMesh holds ghost node 0, so a refusal here comes from the kind of cell and not from
        // the mesh.
        EXPECT_EQ(cell->addGhostNode(0, &ghosts.mesh) >= 0, a.ghosts);
    }
}

INSTANTIATE_TEST_SUITE_P(KavraMesh, Allocators, ::testing::ValuesIn(allocatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HElementAllocator, MakesTheElementsOfEachOrderSetOnly)
{
    const SavedOrderSets saved;
    int nodes[8] = {};
    int properties[1] = {};
    for (int k = 0; k < kvpNumHOrderSets; ++k) {
        // Order set k is given the pair (k + 1, k + 2), so set 2 becomes (3, 4); hP and hQ then
        // show which set the element was bound to.
        KvpCellMeshData::_hTable[k] = qMakePair(k + 1, k + 2);
        const std::unique_ptr<KvCell> cell(kavraHElementAllocator(KvHHex8, k, 0, nodes, properties));
        const auto* element = dynamic_cast<const KvHElement*>(cell.get());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->hP(), k + 1);
        EXPECT_EQ(element->hQ(), k + 2);
    }
    // Order set numbers at kvpNumHOrderSets or below zero name no set and give null.
    EXPECT_EQ(kavraHElementAllocator(KvHHex8, kvpNumHOrderSets, 0, nodes, properties), nullptr);
    EXPECT_EQ(kavraHElementAllocator(KvHHex8, -1, 0, nodes, properties), nullptr);
}
