// Cell data: adding cells, statistics, refusals, copies, groups and order sets.
#include "KvCell.h"
#include "KvPropertySet.h"
#include "KvpKavraCellAllocators.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

namespace {
// A cell mesh of 6 nodes (a 3 x 2 grid) with a property set of 2 materials and no cells.
struct Grid : ::testing::Test
{
    // Tests the cell data of a mesh. addCells reads a flat int array: a cell count, then for each
    // cell its type, one index per property set and its nodes. It returns the number of the first
    // new cell, or -1. Per-type counts, active counts and the node-count maxima follow each added
    // or replaced cell. Other tests check that a refused cell leaves the cells before it, that
    // copies are independent, that setCell re-counts types, how groups and property sets are
    // found, and that hierarchicalOrderIndex fills at most three order slots. The fixture's single
    // two-entry material set makes 0 and 1 the only valid property indices.
    Grid()
    {
        mesh.addNodes(6);
        data._propertySets << new KvPropertySet("material", 2);
    }
    CellMesh mesh;
    KvpCellMeshData& data = mesh.cellData();
};
}

TEST_F(Grid, AddedCellsAreNumberedAndCounted)
{
    // The leading 3 is the cell count. The cells are a Quad4 with material 1 on nodes 0, 1, 4, 3,
    // then a Tri3 on 1, 2, 5, then a Line2 on 0, 1.
    int cells[] = {3, KvQuad4, 1, 0, 1, 4, 3, KvTri3, 0, 1, 2, 5, KvLine2, 0, 0, 1};
    EXPECT_EQ(data.addCells(&mesh, cells, &kavraCellAllocator, {}), 0);
    ASSERT_EQ(data.numCells(), 3);
    EXPECT_EQ(data.cell(1)->id(), 1);
    EXPECT_EQ(data.cellNodes(1), QVector<int>({1, 2, 5}));
    EXPECT_EQ(data.cellProperties(0), QVector<int>({1}));
    EXPECT_EQ(data._numCellTypes[KvQuad4], 1);
    EXPECT_EQ(data._numCellTypes[KvTri3], 1);
    EXPECT_EQ(data._numActiveCellTypes[KvLine2], 1);
    EXPECT_EQ(data._numActiveCells, 3);
    // The Quad4 sets the maximum at 4; with no ghost nodes the total maximum equals it.
    EXPECT_EQ(data._maxNumCellNodes, 4);
    EXPECT_EQ(data._maxTotalNumCellNodes, 4);
    EXPECT_EQ(data._maxNumCellGhostNodes, 0);

    int more[] = {1, KvTri3, 1, 3, 4, 5};
    // Three cells already exist, so the first new cell is number 3.
    EXPECT_EQ(data.addCells(&mesh, more, &kavraCellAllocator, {}), 3);
    int none[] = {0};
    // An empty block adds nothing and still returns the next number, 4, even with a null
    // allocator.
    EXPECT_EQ(data.addCells(&mesh, none, nullptr, {}), 4);
    EXPECT_EQ(data.cell(4), nullptr);
    EXPECT_EQ(data.cell(-1), nullptr);
}

TEST_F(Grid, ARefusedCellIsDeletedAndTheCellsBeforeItStay)
{
    struct Case
    {
        const char* what;
        std::vector<int> cells;
        KvCellAllocator allocator;
    };
    // In each case the first Tri3, on 0, 1, 2, is valid and the second cell is not: node 6 with
    // only six nodes, material 2 in a two-material set, type 3 with no cell, or a KvHQuad4 that
    // the plain allocator does not make.
    const Case cases[] = {
        {"node outside the mesh", {2, KvTri3, 0, 0, 1, 2, KvTri3, 0, 0, 1, 6}, &kavraCellAllocator},
        {"material outside the set", {2, KvTri3, 0, 0, 1, 2, KvTri3, 2, 0, 1, 3}, &kavraCellAllocator},
        {"unknown type", {2, KvTri3, 0, 0, 1, 2, 3, 0, 0, 1, 2}, &kavraCellAllocator},
        {"type the allocator does not make", {2, KvTri3, 0, 0, 1, 2, KvHQuad4, 0, 0, 1, 4, 3}, &kavraCellAllocator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> cells = c.cells;
        // The refusal returns -1, and the valid Tri3 before it stays counted.
        EXPECT_EQ(data.addCells(&mesh, cells.data(), c.allocator, {}), -1);
        EXPECT_EQ(data.numCells(), 1);
        EXPECT_EQ(data._numActiveCells, 1);
        EXPECT_EQ(data._numCellTypes[KvTri3], 1);
        // clear also drops the property sets, so the material set is added again before the next
        // case.
        data.clear(&mesh);
        data._propertySets << new KvPropertySet("material", 2);
    }
    int cells[] = {1, KvTri3, 0, 0, 1, 2};
    // A null allocator, a null array and a negative count are each refused, and nothing is added.
    EXPECT_EQ(data.addCells(&mesh, cells, nullptr, {}), -1);
    EXPECT_EQ(data.addCells(&mesh, nullptr, &kavraCellAllocator, {}), -1);
    cells[0] = -1;
    EXPECT_EQ(data.addCells(&mesh, cells, &kavraCellAllocator, {}), -1);
    EXPECT_EQ(data.numCells(), 0);
}

TEST_F(Grid, ACopySharesTheCellsAndAddsOrClearsOnItsOwn)
{
    int cells[] = {1, KvTri3, 1, 0, 1, 2};
    data.addCells(&mesh, cells, &kavraCellAllocator, {});
    // The copy keeps its cell, nodes, property set and type counts after the original is cleared.
    KvpCellMeshData copy(data);
    data.clear(&mesh);
    ASSERT_EQ(copy.numCells(), 1);
    EXPECT_EQ(copy.cellNodes(0), QVector<int>({0, 1, 2}));
    EXPECT_EQ(copy._propertySets.size(), 1);
    EXPECT_EQ(copy._numCellTypes[KvTri3], 1);

    data = copy;
    // After assignment, cells added to the copy do not appear in data.
    copy.addCells(&mesh, cells, &kavraCellAllocator, {});
    EXPECT_EQ(copy.numCells(), 2);
    EXPECT_EQ(data.numCells(), 1);
    EXPECT_EQ(data.cellProperties(0), QVector<int>({1}));
}

TEST_F(Grid, SetCellCountsTheNewCellInsteadOfTheOld)
{
    int cells[] = {1, KvTri3, 0, 0, 1, 2};
    data.addCells(&mesh, cells, &kavraCellAllocator, {});
    int nodes[4] = {0, 1, 4, 3};
    int properties[1] = {};
    KvCell* quad = kavraCellAllocator(KvQuad4, 0, 0, nodes, properties);
    // The Quad4 is made inactive, so the replacement must take the Tri3's single active count away
    // and add none: 1 becomes 0.
    quad->setActive(false, nullptr);
    ASSERT_TRUE(data.setCell(0, quad));
    EXPECT_EQ(data.cell(0), quad);
    EXPECT_EQ(data._numCellTypes[KvTri3], 0);
    EXPECT_EQ(data._numCellTypes[KvQuad4], 1);
    EXPECT_EQ(data._numActiveCells, 0);
    EXPECT_EQ(data._maxNumCellNodes, 4);
    // Index 1 is past the only cell, and a null cell is refused.
    EXPECT_FALSE(data.setCell(1, quad));
    EXPECT_FALSE(data.setCell(0, nullptr));
}

TEST_F(Grid, GroupsAndPropertySetsAreFoundByPositionAndName)
{
    // The group holds cells 2 and 0 in that order. Any group or position outside it gives -1,
    // while the count of a missing group is 0.
    data.addGroup("fracture", {2, 0});
    EXPECT_EQ(data.numCellsInGroup(0), 2);
    EXPECT_EQ(data.groupCellId(0, 1), 0);
    EXPECT_EQ(data.numCellsInGroup(1), 0);
    EXPECT_EQ(data.groupCellId(0, 2), -1);
    EXPECT_EQ(data.groupCellId(-1, 0), -1);

    // The material set is index 0. "k" is in both new sets, and the first, at index 1, is
    // returned; "phi" is only in the set at index 2.
    data._propertySets << new KvPropertySet("b", 1, {"k"}) << new KvPropertySet("c", 1, {"k", "phi"});
    EXPECT_EQ(data.propertySetIndex("k"), 1);
    EXPECT_EQ(data.propertySetIndex("phi"), 2);
    EXPECT_EQ(data.propertySetIndex("none"), -1);
}

TEST(CellMeshData, AModelHasAtMostThreeOrderSets)
{
    const SavedOrderSets saved;
    // Every slot is reset to (0, 0), so each new pair takes the first free slot.
    std::fill(std::begin(KvpCellMeshData::_hTable), std::end(KvpCellMeshData::_hTable), qMakePair(0, 0));
    // The pair (2, 3) takes slot 0 and (1, 1) takes slot 1. (2, 3) then finds slot 0 again, and
    // (3, 2) counts as a different pair, taking slot 2. With no slot left, (5, 5) gives -1.
    EXPECT_EQ(KvpCellMeshData::hierarchicalOrderIndex(2, 3), 0);
    EXPECT_EQ(KvpCellMeshData::hierarchicalOrderIndex(1, 1), 1);
    EXPECT_EQ(KvpCellMeshData::hierarchicalOrderIndex(2, 3), 0);
    EXPECT_EQ(KvpCellMeshData::hierarchicalOrderIndex(3, 2), 2);
    EXPECT_EQ(KvpCellMeshData::hierarchicalOrderIndex(5, 5), -1);
    EXPECT_EQ(KvpCellMeshData::_hTable[2], qMakePair(3, 2));
}
