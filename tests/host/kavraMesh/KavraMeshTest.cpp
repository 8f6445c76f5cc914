// The plain mesh objects: plug-in names, capabilities, loading, adding, groups and state.
#include "KvStateDump.h"
#include "LogCapture.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Tests the mesh through its plug-in interface: names, capability lookup, loading a Lua mesh
// table, adding nodes and cells after loading, cell groups, clear, and saving and restoring state.
// The triangles chunk gives four 2-D nodes, two Tri3 cells and one group on nodes 1 to 4 named
// 'crack'. The loader makes that group into a third cell of type Interface4.
const char* const triangles = R"(
mesh = {
  nodes = { {0, 0}, {1, 0}, {1, 1}, {0, 1} },
  cells = { { type = 7, nodes = { 1, 2, 3,  1, 3, 4 } } },
  groups = { { { 1, 2, 3, 4 } } },
  groupNames = { 'crack' },
}
)";

template <class Mesh>
bool load(Mesh& mesh, LuaEnv& env, const QString& chunk)
{
    // meshTable builds the table from the chunk, and the result is whatever loadPrivateData
    // returns.
    LuaTable table = meshTable(env, chunk);
    return mesh.loadPrivateData(table);
}
}

TEST(KavraMesh, NamesAndCapabilities)
{
    CellMesh cells;
    ElementMesh elements;
    EXPECT_STREQ(cells.pluginName(), "KavraMesh");
    EXPECT_STREQ(cells.pluginType(), "cell");
    EXPECT_STREQ(elements.pluginType(), "elem");
    EXPECT_STREQ(elements.pluginCategory(), "Mesh");
    for (const char* yes : {"addNodes", "clear", "addCells"})
        EXPECT_TRUE(cells.hasCapability(yes)) << yes;
    // Capability names are case sensitive: "addNodes" is accepted above and "AddNodes" is refused
    // here.
    for (const char* no : {"ghostNodes", "stateDump", "topology", "AddNodes"})
        EXPECT_FALSE(elements.hasCapability(no)) << no;
    EXPECT_EQ(elements.hPOrder(), 0);
}

TEST(KavraMesh, UseGhostNodesChoosesGhostCells)
{
    LuaEnv env;
    ElementMesh mesh;
    ASSERT_TRUE(load(mesh, env, QString(triangles) + "mesh.useGhostNodes = true; mesh.ghostNodes = { {0.5, 0.5} }"));
    EXPECT_TRUE(mesh.hasCapability("ghostNodes"));
    // Cell 2 is the interface made from the group. Its ghost node goes to position 4, after its
    // four nodes.
    EXPECT_EQ(mesh.cell(2)->addGhostNode(0, &mesh), 4);
    EXPECT_EQ(mesh.maxTotalNumCellNodes(), 5);

    // Reloading without useGhostNodes makes cells that take no ghost node.
    ASSERT_TRUE(load(mesh, env, triangles));
    EXPECT_FALSE(mesh.hasCapability("ghostNodes"));
    EXPECT_EQ(mesh.cell(2)->addGhostNode(0, &mesh), -1);
}

TEST(KavraMesh, CellsAndNodesAddedAfterLoading)
{
    LuaEnv env;
    CellMesh mesh;
    ASSERT_TRUE(load(mesh, env, triangles));
    // Four nodes exist, so the first new node is number 4.
    EXPECT_EQ(mesh.addNodes(1), 4);
    int cells[] = {1, KvTri3, 0, 1, 4, 2};
    // The Tri3 has property 0 and nodes 1, 4, 2, so its second node is the new node 4. Three cells
    // exist, so it is number 3.
    EXPECT_EQ(mesh.addCells(cells), 3);
    EXPECT_EQ(mesh.cell(3)->node(1), 4);
    // Node 5 does not exist among nodes 0 to 4, so the cell is refused and the count stays at 4.
    cells[4] = 5;
    EXPECT_EQ(mesh.addCells(cells), -1);
    EXPECT_EQ(mesh.numCells(), 4);
    // After loading, the ghost count starts at 0.
    EXPECT_EQ(mesh.addGhostNodes(2), 0);
    EXPECT_EQ(mesh.numGhostNodes(), 2);
}

TEST(KavraMesh, GroupsAndClear)
{
    LuaEnv env;
    CellMesh mesh;
    ASSERT_TRUE(load(mesh, env, triangles));
    EXPECT_EQ(mesh.cellGroupIds(), QStringList("crack"));
    // Group 0 holds only cell 2. A second position or a second group gives null.
    EXPECT_EQ(mesh.cellInGroup(0, 0), mesh.cell(2));
    EXPECT_EQ(mesh.cellInGroup(0, 1), nullptr);
    EXPECT_EQ(mesh.cellInGroup(1, 0), nullptr);
    EXPECT_EQ(mesh.numCellTypes()[KvInterface4], 1);
    EXPECT_GT(mesh.cellMemory(), 0u);
    // One group holding one cell id takes exactly one int.
    EXPECT_EQ(mesh.cellGroupsMemory(), sizeof(int));

    mesh.clear();
    EXPECT_EQ(mesh.numNodes(), 0);
    // clear returns the ghost count to -1, as in a new mesh.
    EXPECT_EQ(mesh.numGhostNodes(), -1);
    EXPECT_EQ(mesh.numCells(), 0);
    EXPECT_EQ(mesh.numCellTypes()[KvTri3], 0);
    EXPECT_TRUE(mesh.cellGroupIds().isEmpty());
    EXPECT_TRUE(mesh.propertySets().isEmpty());
}

TEST(KavraMesh, AStateIsOnlyRestoredIntoAMeshOfTheSameSize)
{
    LuaEnv env;
    CellMesh mesh;
    ASSERT_TRUE(load(mesh, env, triangles));
    KvStateDump dump;
    ASSERT_TRUE(mesh.saveState(&dump));
    EXPECT_TRUE(mesh.loadState(&dump));

    // With 5 nodes against the 4 in the dump, the restore is refused and the message names both
    // counts.
    mesh.addNodes(1);
    LogCapture capture(QStringLiteral("KavraMeshTest.*"));
    EXPECT_FALSE(mesh.loadState(&dump));
    EXPECT_EQ(capture.texts("KavraMeshTest.4"),
              QStringList("Error loading mesh state: MeshData_numNodes is 4 in the state but 5 in the mesh"));
    int cells[] = {1, KvTri3, 0, 0, 1, 4};
    mesh.addCells(cells);
    // The map claims 3 cells while the mesh now holds 4.
    QMap<QString, QVariant> map{{"CellMeshData_numCells", 3}};
    EXPECT_FALSE(mesh.dumpControlMapDataLoaded(&map, testLogger()));
}
