// The cell templates: id word, active flag, property indices, nodes, ghost nodes, orders.
#include "KvLuaCell.h"
#include "KvLuaHElement.h"
#include "KvPropertySet.h"
#include "KvpGhostCellBase.h"
#include "KvpHElementBase.h"
#include "KvpKavraCellBase.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

namespace {
using Tri3 = KvpKavraCellBase<KvCell, KvLuaCell, KvTri3, 3>;
using GhostQuad4 = KvpGhostCellBase<KvpKavraCellBase, KvCell, KvLuaCell, KvQuad4, 4>;
// Tests the cell templates directly on a Tri3, a ghost-capable Quad4 and a hierarchical Quad4 tied
// to order set k, each built over a Storage of node and property slots. It covers the id and
// active flag, setActive changing a mesh's counts only when the flag changes, range checks of
// property indices and nodes against a mesh, ghost nodes placed after the regular nodes and marked
// with kvpMarked, and orders read from _hTable whenever they are asked for.
template <int k>
using HQuad4 = KvpGhostCellBase<KvpKavraCellBase, KvpHElementBase<k>, KvLuaHElement, KvHQuad4, 4>;

// Storage that the cell data would hand to a cell.
struct Storage
{
    // Four node slots fit the largest template here, a Quad4, and two property slots fit the
    // fixture's two sets.
    int nodes[4] = {};
    int properties[2] = {};
};

// A cell mesh of 6 nodes and 10 ghost nodes holding one active triangle and two property sets
// of sizes 3 and 1.
struct MeshWithTriangle : ::testing::Test
{
    MeshWithTriangle()
    {
        mesh.addNodes(6);
        mesh.addGhostNodes(10);
        // Sets of sizes 3 and 1 allow indices 0 to 2 in the first and only 0 in the second.
        mesh.cellData()._propertySets << new KvPropertySet("a", 3) << new KvPropertySet("b", 1);
        int cells[] = {1, KvTri3, 0, 0, 1, 2};
        mesh.addCells(cells);
    }
    CellMesh mesh;
};
}

TEST(CellTemplates, ANewCellIsActiveAndKeepsItsIdWhenTheFlagChanges)
{
    Storage s;
    Tri3 cell(5, s.nodes, s.properties);
    EXPECT_EQ(cell.id(), 5);
    EXPECT_TRUE(cell.isActive());
    EXPECT_EQ(cell.type(), KvTri3);
    EXPECT_EQ(cell.numNodes(), 3);

    // The id survives the flag changes in both directions.
    cell.setActive(false, nullptr);
    cell.setId(9);
    EXPECT_EQ(cell.id(), 9);
    EXPECT_FALSE(cell.isActive());
    cell.setActive(true, nullptr);
    EXPECT_EQ(cell.id(), 9);
    EXPECT_TRUE(cell.isActive());
    // The largest int id is kept whole and leaves the active flag set.
    cell.setId(0x7fffffff);
    EXPECT_EQ(cell.id(), 0x7fffffff);
    EXPECT_TRUE(cell.isActive());
}

TEST_F(MeshWithTriangle, SetActiveReportsEachChangeOnce)
{
    KvCell* cell = mesh.cell(0);
    cell->setActive(false, &mesh);
    EXPECT_EQ(mesh.numActiveCells(), 0);
    // Deactivating an inactive cell changes nothing, so the count stays 0 rather than falling to
    // -1.
    cell->setActive(false, &mesh);
    EXPECT_EQ(mesh.numActiveCells(), 0);
    EXPECT_EQ(mesh.numActiveCellTypes()[KvTri3], 0);
    cell->setActive(true, &mesh);
    EXPECT_EQ(mesh.numActiveCells(), 1);
    EXPECT_EQ(mesh.numActiveCellTypes()[KvTri3], 1);
}

TEST_F(MeshWithTriangle, PropertyIndicesMustLieInTheMeshSets)
{
    KvCell* cell = mesh.cell(0);
    const int accepted[] = {2, 0};
    // 2 is below 3 and 0 is below 1, so both indices fit their sets.
    EXPECT_TRUE(cell->setPropertyIndices(accepted, 2, &mesh));
    struct Refused
    {
        std::array<int, 3> indices;
        int n;
    };
    // Too large, too large for the second set, negative, an index without a set.
    for (const Refused& r : {Refused{{3, 0}, 2}, {{0, 1}, 2}, {{-1, 0}, 2}, {{0, 0, 0}, 3}}) {
        // Each refusal leaves the indices from the last accepted call, 2 and 0.
        EXPECT_FALSE(cell->setPropertyIndices(r.indices.data(), r.n, &mesh)) << r.indices[0] << " " << r.indices[1];
        EXPECT_EQ(cell->propertyIndex(0), 2);
        EXPECT_EQ(cell->propertyIndex(1), 0);
    }
    const int unchecked[] = {7, 8};
    // With no mesh nothing is checked, so 7 and 8 are stored even though they exceed the set
    // sizes.
    EXPECT_TRUE(cell->setPropertyIndices(unchecked, 2, nullptr));
    EXPECT_EQ(cell->propertyIndex(1), 8);
}

TEST_F(MeshWithTriangle, NodesMustBeRegularNodesOfTheMesh)
{
    KvCell* cell = mesh.cell(0);
    const int outside[] = {0, 1, 6};
    const int negative[] = {-1, 1, 2};
    // Node 6 is past the six nodes. -1 is refused even without a mesh, and a null array is
    // refused.
    EXPECT_FALSE(cell->setNodes(outside, &mesh));
    EXPECT_FALSE(cell->setNodes(negative, nullptr));
    EXPECT_FALSE(cell->setNodes(nullptr, &mesh));
    const int nodes[] = {5, 4, 3};
    EXPECT_TRUE(cell->setNodes(nodes, &mesh));
    EXPECT_EQ(mesh.cellData().cellNodes(0), QVector<int>({5, 4, 3}));
    // Position 3 is past the Tri3's three nodes and reads -1.
    EXPECT_EQ(cell->node(3), -1);
}

TEST_F(MeshWithTriangle, GhostNodesComeAfterTheRegularNodesMarkedByBit31)
{
    Storage s;
    GhostQuad4 cell(1, s.nodes, s.properties);
    EXPECT_EQ(cell.numGhostNodes(), 0);
    // The first ghost node goes to position 4, right after the four Quad4 nodes. The mesh maxima
    // become 1 ghost node and 4 + 1 = 5 nodes in all.
    EXPECT_EQ(cell.addGhostNode(3, &mesh), 4);
    EXPECT_EQ(cell.numGhostNodes(), 1);
    EXPECT_EQ(cell.node(4), kvpMarked(3, true));
    EXPECT_LT(cell.node(4), 0);
    EXPECT_EQ(mesh.maxNumCellGhostNodes(), 1);
    EXPECT_EQ(mesh.maxTotalNumCellNodes(), 5);

    // Ghost 10 is past ghosts 0 to 9 and is refused. An already marked 9 is taken at position 5,
    // and a null mesh is refused.
    EXPECT_EQ(cell.addGhostNode(10, &mesh), -1);
    EXPECT_EQ(cell.addGhostNode(kvpMarked(9, true), &mesh), 5);
    EXPECT_EQ(cell.addGhostNode(2, nullptr), -1);
    // Ghosts 4, 5 and 6 bring the count to five: 4 + 5 = 9 nodes, position 8 is the last, and
    // position 9 reads -1.
    for (int g : {4, 5, 6})
        cell.addGhostNode(g, &mesh);
    EXPECT_EQ(cell.totalNumNodes(), 9);
    EXPECT_EQ(cell.node(8), kvpMarked(6, true));
    EXPECT_EQ(cell.node(9), -1);
    EXPECT_EQ(mesh.maxNumCellGhostNodes(), 5);
}

TEST_F(MeshWithTriangle, RemovingAndReplacingGhostNodes)
{
    Storage s;
    GhostQuad4 cell(1, s.nodes, s.properties);
    for (int g : {1, 2, 3})
        cell.addGhostNode(g, &mesh);
    // removeGhostNode takes a position. Position 4 drops ghost 1 and moves ghosts 2 and 3 down;
    // position 9 lies past the seven nodes and changes nothing.
    cell.removeGhostNode(4);
    cell.removeGhostNode(9);
    ASSERT_EQ(cell.numGhostNodes(), 2);
    EXPECT_EQ(cell.node(4), kvpMarked(2, true));
    EXPECT_EQ(cell.node(5), kvpMarked(3, true));

    const int replacement[] = {7, 8};
    // Replacement values are stored as given, without the mark, so position 4 reads 7 itself.
    cell.replaceGhostNodes(replacement, 2);
    EXPECT_EQ(cell.numGhostNodes(), 2);
    EXPECT_EQ(cell.node(4), 7);
    EXPECT_EQ(cell.node(5), 8);
}

TEST(GhostCells, AMeshWithoutGhostNodesAcceptsNone)
{
    Storage s;
    GhostQuad4 cell(0, s.nodes, s.properties);
    CellMesh mesh;
    // The fresh mesh has a ghost count of -1, and after adding four nodes it has 0. Both counts
    // refuse the ghost node.
    EXPECT_EQ(cell.addGhostNode(0, &mesh), -1);  // no nodes yet: count -1
    mesh.addNodes(4);
    EXPECT_EQ(mesh.numGhostNodes(), 0);
    EXPECT_EQ(cell.addGhostNode(0, &mesh), -1);
}

TEST(HierarchicalElements, OrdersFollowTheTableOfOrderSets)
{
    const SavedOrderSets saved;
    // HQuad4<1> reads slot 1 when asked. Changing the slot after construction changes the orders
    // of every such element, first and second alike.
    KvpCellMeshData::_hTable[1] = qMakePair(2, 3);
    Storage s;
    HQuad4<1> first(0, s.nodes, s.properties);
    HQuad4<1> second(1, s.nodes, s.properties);
    EXPECT_EQ(first.hP(), 2);
    EXPECT_EQ(first.hQ(), 3);
    KvpCellMeshData::_hTable[1] = qMakePair(4, 5);
    EXPECT_EQ(first.hP(), 4);
    EXPECT_EQ(second.hQ(), 5);
}
