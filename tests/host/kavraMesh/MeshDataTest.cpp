// Node data: regular and ghost nodes, the mesh's node value sets, copies.
#include "KvNodeSet.h"
#include "KvValueInfo.h"
#include "KvValueSet.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The first value of every item of a node value set.
QVector<double> firstValues(const KvValueSet* set)
{
    // Tests the node data. addNodes and addGhostNodes return the first new number, or -1 on a
    // refusal. The ghost count stays -1 until regular nodes are added or ghost nodes are added.
    // Node value sets hold one item per regular node, then one per ghost node. clear keeps the
    // coordinate info and the ghost flag, and copies own their node sets and coordinate info.
    // firstValues and number read and write value 0 of each item of a set.
    QVector<double> values;
    for (int i = 0; i < set->size(); ++i)
        values << set->value(i)[0];
    return values;
}

// Numbers the items of a value set 1, 2, 3, ...
void number(KvValueSet* set)
{
    for (int i = 0; i < set->size(); ++i)
        set->value(i)[0] = i + 1;
}
}

TEST(MeshData, TheGhostNodeCountLeavesMinusOneWithTheFirstNodes)
{
    CellMesh mesh;
    KvpMeshData& data = mesh.nodeData();
    EXPECT_EQ(data._numGhostNodes, -1);
    // A negative count is refused. Zero nodes return 0 but leave the ghost count at -1; five nodes
    // set it to 0, and three more return 5.
    EXPECT_EQ(data.addNodes(&mesh, -1, 0, {}), -1);
    EXPECT_EQ(data.addNodes(&mesh, 0, 0, {}), 0);
    EXPECT_EQ(data._numGhostNodes, -1);
    EXPECT_EQ(data.addNodes(&mesh, 5, 0, {}), 0);
    EXPECT_EQ(data._numGhostNodes, 0);
    EXPECT_EQ(data.addNodes(&mesh, 3, 0, {}), 5);
    EXPECT_EQ(data.numNodes(), 8);
    // A null mesh is refused.
    EXPECT_EQ(data.addNodes(nullptr, 1, 0, {}), -1);

    // Ghost nodes are numbered on their own: 0, then 2, for five in all.
    EXPECT_EQ(data.addGhostNodes(&mesh, 2, {}), 0);
    EXPECT_EQ(data.addGhostNodes(&mesh, 3, {}), 2);
    EXPECT_EQ(data.addGhostNodes(&mesh, -1, {}), -1);
    EXPECT_EQ(mesh.numGhostNodes(), 5);
    EXPECT_EQ(data.ghostCoordinates()->size(), 5);
}

TEST(MeshData, AddGhostNodesOnAnEmptyMeshStartsTheCountAtZero)
{
    CellMesh mesh;
    EXPECT_EQ(mesh.addGhostNodes(2), 0);
    EXPECT_EQ(mesh.numGhostNodes(), 2);
}

TEST(MeshData, NodeValueSetsKeepOneItemPerNodeThenPerGhostNode)
{
    CellMesh mesh;
    KvpMeshData& data = mesh.nodeData();
    KvValueInfo info = KvValueInfo::scalar("h", "m");
    // One value info makes one set, sized to the 3 nodes.
    EXPECT_EQ(data.addNodes(&mesh, 3, 0, {&info}), 0);
    ASSERT_EQ(mesh.nodeValueSets().size(), 1);
    KvValueSet* set = mesh.nodeValueSets()[0];
    EXPECT_EQ(set->size(), 3);
    data.addGhostNodes(&mesh, 2, {});
    // After two ghost nodes the set holds 5 items, numbered 1 to 5.
    number(set);

    // New regular nodes go before the ghost nodes, new ghost nodes after them.
    data.addNodes(&mesh, 2, 0, {});
    // The two new nodes read 0 at positions 3 and 4, and ghost items 4 and 5 follow them.
    EXPECT_EQ(firstValues(set), QVector<double>({1, 2, 3, 0, 0, 4, 5}));
    data.addGhostNodes(&mesh, 1, {&info});
    EXPECT_EQ(firstValues(set), QVector<double>({1, 2, 3, 0, 0, 4, 5, 0}));
    ASSERT_EQ(mesh.nodeValueSets().size(), 2);
    EXPECT_EQ(mesh.nodeValueSets()[1]->size(), 8);

    // A set for a value info has the new node count and the given ghost count.
    data.addNodes(&mesh, 1, 4, {&info});
    // After this call there are 6 regular nodes; adding the 4 passed gives 10.
    EXPECT_EQ(mesh.nodeValueSets()[2]->size(), 10);
    // A null value info is refused.
    EXPECT_EQ(data.addNodes(&mesh, 1, 0, {nullptr}), -1);
}

TEST(MeshData, ClearEmptiesTheNodesAndKeepsTheSettings)
{
    CellMesh mesh;
    KvpMeshData& data = mesh.nodeData();
    KvValueInfo info = KvValueInfo::scalar("h");
    data._useGhostNodes = true;
    data.setCoordInfo(2, "mm");
    data.addNodes(&mesh, 3, 0, {&info});
    data.addGhostNodes(&mesh, 1, {});
    data._nodeSets.insert("inlet", new KvNodeSet("inlet", {0, 2}));
    mesh.clear();
    EXPECT_EQ(data.numNodes(), 0);
    EXPECT_EQ(data._numGhostNodes, -1);
    EXPECT_EQ(data.ghostCoordinates()->size(), 0);
    EXPECT_TRUE(data._nodeSets.isEmpty());
    EXPECT_TRUE(mesh.nodeValueSets().isEmpty());
    EXPECT_TRUE(data._useGhostNodes);
    EXPECT_EQ(data._coordInfo->valueSize(), 2);
    EXPECT_EQ(data._coordInfo->unit(), "mm");
}

TEST(MeshData, ACopyOwnsItsOwnNodesAndNodeSets)
{
    CellMesh mesh;
    KvpMeshData& data = mesh.nodeData();
    data.setCoordInfo(2, "m");
    data.addNodes(&mesh, 2, 0, {});
    data.coordinates()->value(1)[0] = 4.0;
    data._nodeSets.insert("inlet", new KvNodeSet("inlet", {1}));
    // The copy keeps the coordinates and node set after the original is cleared, and it has its
    // own coordinate info object.
    KvpMeshData copy(data);
    data.clear(&mesh);
    ASSERT_EQ(copy.numNodes(), 2);
    EXPECT_EQ(copy.coordinates()->value(1)[0], 4.0);
    EXPECT_EQ(copy._nodeSets.value("inlet")->nodes(), QVector<int>({1}));
    EXPECT_EQ(copy._coordInfo->valueSize(), 2);
    EXPECT_NE(copy._coordInfo, data._coordInfo);

    data = copy;
    EXPECT_EQ(data.numNodes(), 2);
    // After assignment, data holds its own node set object, not the copy's.
    EXPECT_NE(data._nodeSets.value("inlet"), copy._nodeSets.value("inlet"));
}
