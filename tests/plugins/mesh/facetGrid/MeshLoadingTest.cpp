// facetGrid mesh objects: names, capabilities, loading, refused meshes, cell bookkeeping, state.
#include "FacetGridTestSupport.h"
#include "KvHElement.h"
#include "KvStateDump.h"
#include "LogCapture.h"
#include "KvpOmCellAllocators.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {
// The unit square cut along the diagonal from node 1 to node 3 into two type-7 cells.
const char* const triangles = R"(
mesh = {
  nodes = { {0, 0}, {1, 0}, {1, 1}, {0, 1} },
  cells = { { type = 7, nodes = { 1, 2, 3,  1, 3, 4 } } },
}
)";

// One type-28 cell on the same four nodes, used wherever a hierarchical order is read.
const char* const hierarchicalQuad = R"(
mesh = {
  nodes = { {0, 0}, {1, 0}, {1, 1}, {0, 1} },
  cells = { { type = 28, nodes = { 1, 2, 3, 4 } } },
}
)";

QStringList failures(const LogCapture& log)
{
    // OpenGrid sends its failure messages to this category and suffix.
    return log.texts(QStringLiteral("KavraMeshTest.4"));
}
}

// Capability names are matched exactly: a capitalised "Topology", a lower-case "addcells" and the
// empty string are refused, and both orders read 0 before any load.
TEST(FacetGridMesh, NamesAndCapabilities)
{
    CellGrid cells;
    ElementGrid elements;
    EXPECT_STREQ(cells.pluginName(), "FacetGrid");
    EXPECT_STREQ(cells.pluginType(), "cell");
    EXPECT_STREQ(elements.pluginType(), "elem");
    EXPECT_STREQ(elements.pluginCategory(), "Mesh");
    for (const char* yes : {"addNodes", "clear", "addCells", "topology"})
        EXPECT_TRUE(cells.hasCapability(yes)) << yes;
    for (const char* no : {"ghostNodes", "stateDump", "Topology", "addcells", ""})
        EXPECT_FALSE(elements.hasCapability(no)) << no;
    EXPECT_EQ(elements.hPOrder(), 0);
    EXPECT_EQ(elements.hQOrder(), 0);
    // This value shows up again as the dump group "control.09ab0001" in the state-dump test.
    EXPECT_EQ(cells.controlMapStateItemType(), 0x09AB0001);

    // The lower layers answer as they were specified alone.
    using NodeLayer = KvpMeshBase<KvCellMesh, KvpOmMeshCoordAccessor, KvpKavraMeshCoordAccessor, KvpOmMeshData,
                                  KvpOmCellMeshData>;
    // The qualified calls reach the node layer's own members past the facetGrid overrides: it
    // offers stateDump but not addCells, has its own name and type, and has no cell data.
    EXPECT_TRUE(cells.NodeLayer::hasCapability("stateDump"));
    EXPECT_FALSE(cells.NodeLayer::hasCapability("addCells"));
    EXPECT_STREQ(cells.NodeLayer::pluginName(), "KavraMesh");
    EXPECT_STREQ(cells.NodeLayer::pluginType(), "nodes");
    EXPECT_EQ(cells.NodeLayer::cellData(), nullptr);
    EXPECT_NE(cells.cellData(), nullptr);
}

TEST(FacetGridMesh, GhostNodesChooseGhostCells)
{
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, QString(triangles) + "mesh.useGhostNodes = true; mesh.ghostNodes = { {0.5, 0.5} }"));
    EXPECT_TRUE(mesh.hasCapability("ghostNodes"));
    // With ghost nodes on, the ghost-node capability appears and the allocator choice depends on
    // the two flags.
    EXPECT_EQ(mesh.cell(1)->addGhostNode(0, &mesh), 3);
    EXPECT_EQ(mesh.cellAllocator(true, false), &omGhostCellAllocator);

    // Reloading the same object without ghost nodes turns the capability off again, and
    // addGhostNode gives -1.
    ASSERT_TRUE(mesh.load(env, triangles));
    EXPECT_FALSE(mesh.hasCapability("ghostNodes"));
    EXPECT_EQ(mesh.cell(1)->addGhostNode(0, &mesh), -1);
    EXPECT_EQ(mesh.cellAllocator(false, false), &omCellAllocator);
    EXPECT_EQ(mesh.cellAllocator(false, true), &omHElementAllocator);
    ElementGrid elements;
    // A fresh, unloaded element grid already chooses its allocators from the flags alone.
    EXPECT_EQ(elements.cellAllocator(true, false), &omGhostElementAllocator);
    EXPECT_EQ(elements.cellAllocator(false, false), &omElementAllocator);
}

TEST(FacetGridMesh, AHierarchicalOrderMakesHierarchicalElementsWithGhostNodes)
{
    SavedOrderSets saved;
    LuaEnv env;
    ElementGrid mesh;
    // An hOrder table turns ghost nodes on even when useGhostNodes is false, and the loaded cell
    // becomes a KvHElement carrying Q = 3.
    ASSERT_TRUE(mesh.load(env, QString(hierarchicalQuad) + "mesh.useGhostNodes = false; mesh.hOrder = { P = 2, Q = 3 }"));
    EXPECT_TRUE(mesh.hasCapability("ghostNodes"));
    EXPECT_TRUE(mesh.cellData()->_useGhostNodes);
    EXPECT_EQ(mesh.hPOrder(), 2);
    EXPECT_EQ(mesh.hQOrder(), 3);
    const auto* element = dynamic_cast<const KvHElement*>(mesh.cell(0));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->hQ(), 3);

    // A cell mesh never reads the order.
    CellGrid cells;
    // A cell grid never reads hOrder: no ghost nodes and no order index.
    ASSERT_TRUE(cells.load(env, QString(triangles) + "mesh.hOrder = { P = 2, Q = 3 }"));
    EXPECT_FALSE(cells.hasCapability("ghostNodes"));
    EXPECT_EQ(cells.cellData()->_hOrderIndex, -1);
    ElementGrid notATable;
    // A non-table hOrder still loads, and P stays at 0.
    ASSERT_TRUE(notATable.load(env, QString(triangles) + "mesh.hOrder = 3"));
    EXPECT_EQ(notATable.hPOrder(), 0);
}

TEST(FacetGridMesh, LuaSeesTheMeshAndItsCells)
{
    SavedOrderSets saved;
    LuaEnv env;
    ElementGrid mesh;
    // The proxy counts from 1 in Lua: cell(1) has id 1, and its node(3) reads 3.
    ASSERT_TRUE(mesh.load(env, QString(hierarchicalQuad) + "mesh.hOrder = { P = 4, Q = 2 }"));
    mesh.pushProxy(env.state(), testLogger());
    lua_setglobal(env.state(), "grid");
    QString error;
    EXPECT_TRUE(env.doString("local cell = grid:cell(1)\n"
                             "assert(grid.numNodes == 4 and grid.numCells == 1 and grid.hPOrder == 4)\n"
                             "assert(cell.id == 1 and cell.type == 28 and cell:node(3) == 3 and cell.hP == 4)",
                             "proxies", &error))
        << error.toStdString();
}

TEST(FacetGridMesh, InvalidOrdersAreRefused)
{
    SavedOrderSets saved;
    const QString invalid = QStringLiteral("Error loading mesh hierarchical order. Invalid values for P and/or Q.\n"
                                           "Maximum supported polynomial order is 5");
    const QString full = QStringLiteral("Error loading mesh hierarchical order.\n"
                                        "A model can only have 3 different sets of hierarchical orders.");
    // Three pairs fill the shared table, which holds at most three sets, so any new pair after
    // them is refused as full.
    KvpCellMeshData::_hTable[0] = {1, 1};
    KvpCellMeshData::_hTable[1] = {1, 2};
    KvpCellMeshData::_hTable[2] = {1, 3};
    const struct
    {
        const char* order;
        QString message;
    } cases[] = {
        {"{ P = 0, Q = 2 }", invalid}, {"{ P = 6, Q = 2 }", invalid}, {"{ P = 2, Q = 6 }", invalid},
        {"{ P = 2 }", invalid},        {"{ Q = 2 }", invalid},        {"{ P = 4, Q = 4 }", full},
    };
    LuaEnv env;
    for (const auto& c : cases) {
        LogCapture log(QStringLiteral("KavraMeshTest.*"));
        ElementGrid mesh;
        EXPECT_FALSE(mesh.load(env, QString(hierarchicalQuad) + "mesh.useGhostNodes = true; mesh.hOrder = " + c.order))
            << c.order;
        EXPECT_EQ(failures(log), QStringList(c.message)) << c.order;
        // A refused order leaves ghost nodes on, no order index and no cells.
        EXPECT_TRUE(mesh.hasCapability("ghostNodes"));
        EXPECT_EQ(mesh.cellData()->_hOrderIndex, -1);
        EXPECT_EQ(mesh.numCells(), 0);
    }
    ElementGrid known;
    EXPECT_TRUE(known.load(env, QString(hierarchicalQuad) + "mesh.hOrder = { P = 1, Q = 3 }"));
    // {1, 3} is already the third entry, so its index 2 is reused and no new set is added.
    EXPECT_EQ(known.cellData()->_hOrderIndex, 2);
}

TEST(FacetGridMesh, CellsThatCannotBeFacesFailTheLoadWithAMessage)
{
    const struct
    {
        const char* name;
        const char* mesh;
        QString reason;
    } cases[] = {
        {"line", "mesh = { nodes = {{0,0},{1,0}}, cells = {{type = 0, nodes = {1,2}}} }",
         "FacetGrid: cell 1 of type 0 cannot join the mesh: it is no surface cell of 3 or more edges (facetGrid "
         "keeps triangles and quadrilaterals)"},
        {"volume",
         "mesh = { nodes = {{0,0,0},{1,0,0},{1,1,0},{0,1,0},{0,0,1},{1,0,1},{1,1,1},{0,1,1}},"
         " cells = {{type = 13, nodes = {1,2,3,4,5,6,7,8}}} }",
         "FacetGrid: cell 1 of type 13 cannot join the mesh: it is no surface cell of 3 or more edges (facetGrid "
         "keeps triangles and quadrilaterals)"},
        {"duplicate", "mesh = { nodes = {{0,0},{1,0},{1,1}}, cells = {{type = 7, nodes = {1,2,3, 1,2,3}}} }",
         "FacetGrid: cell 2 of type 7 cannot join the mesh: it has the same corners as cell 1"},
        {"reversed duplicate", "mesh = { nodes = {{0,0},{1,0},{1,1}}, cells = {{type = 7, nodes = {1,2,3, 3,2,1}}} }",
         "FacetGrid: cell 2 of type 7 cannot join the mesh: it has the same corners as cell 1"},
        {"misoriented",
         "mesh = { nodes = {{0,0},{1,0},{1,1},{0,1},{2,0},{2,1}}, cells = {{type = 4, nodes = {1,2,3,4, 2,3,6,5}}} }",
         "FacetGrid: cell 2 of type 4 cannot join the mesh: the edge from node 2 to node 3 runs the same way in cell "
         "1: the two cells are not oriented alike"},
        {"third cell on an edge",
         "mesh = { nodes = {{0,0},{1,0},{0,1},{0,-1},{1,1}}, cells = {{type = 7, nodes = {1,2,3, 2,1,4, 1,2,5}}} }",
         "FacetGrid: cell 3 of type 7 cannot join the mesh: the edge from node 1 to node 2 already has two cells"},
        {"surrounded node",
         "mesh = { nodes = {{0,0},{1,0},{0,1},{-1,0},{0,-1},{1,1},{2,1}},"
         " cells = {{type = 7, nodes = {1,2,3, 1,3,4, 1,4,5, 1,5,2, 1,6,7}}} }",
         "FacetGrid: cell 5 of type 7 cannot join the mesh: node 1 is already surrounded by cells"},
    };
    LuaEnv env;
    for (const auto& c : cases) {
        LogCapture log(QStringLiteral("KavraMeshTest.*"));
        CellGrid mesh;
        EXPECT_FALSE(mesh.load(env, c.mesh)) << c.name;
        // The cells before the refused one were accepted, so its 1-based number is numCells() + 1.
        const int refused = mesh.numCells() + 1;
        // The type is the sixth space-separated word: in "FacetGrid: cell 1 of type 0 ..." section
        // 5 is "0".
        const QString type = c.reason.section(' ', 5, 5);
        EXPECT_EQ(failures(log),
                  QStringList({c.reason, QStringLiteral("Error loading mesh: cell %1 of type %2 was refused by the mesh")
                                             .arg(refused)
                                             .arg(type)}))
            << c.name;
    }
    // A repeated corner is refused by the loader before the mesh sees the cell.
    LogCapture log(QStringLiteral("KavraMeshTest.*"));
    CellGrid mesh;
    // The repeated node 2 is caught by the loader, so only its single message is logged.
    EXPECT_FALSE(mesh.load(env, "mesh = { nodes = {{0,0},{1,0},{1,1},{0,1}}, cells = {{type = 4, nodes = {1,2,2,3}}} }"));
    EXPECT_EQ(failures(log),
              QStringList{"Error loading mesh: cell 1 (type 4, a Quad4) cannot be used: node 2 appears twice"});
}

// A second quadrilateral on the corners of the first, in each order around them, both ways round.
TEST(FacetGridMesh, QuadrilateralOnTheCornersOfAnotherIsRefusedInAnyOrder)
{
    // (Orders that fold the quadrilateral are refused by the loader before the mesh sees them.)
    const char* orders[] = {"1,2,3,4", "2,3,4,1", "3,4,1,2", "4,1,2,3", "4,3,2,1", "3,2,1,4", "2,1,4,3", "1,4,3,2"};
    LuaEnv env;
    // Four rotations of 1,2,3,4 and four of its reverse: each is refused with the same-corners
    // message, leaving only cell 1.
    for (const char* order : orders) {
        LogCapture log(QStringLiteral("KavraMeshTest.*"));
        CellGrid mesh;
        EXPECT_FALSE(mesh.load(env, QStringLiteral("mesh = { nodes = {{0,0},{1,0},{1,1},{0,1}},"
                                                   " cells = {{type = 4, nodes = {1,2,3,4, %1}}} }")
                                        .arg(order)))
            << order;
        EXPECT_EQ(mesh.numCells(), 1) << order;
        EXPECT_EQ(failures(log).value(0),
                  "FacetGrid: cell 2 of type 4 cannot join the mesh: it has the same corners as cell 1")
            << order;
    }
}

TEST(FacetGridMesh, AddedCellsAreListedUntilCleared)
{
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, "mesh = { nodes = {{0,0},{1,0},{1,1},{0,1},{2,0},{2,1},{3,0}},"
                               " cells = {{type = 7, nodes = {1,2,3, 1,3,4}}} }"));
    EXPECT_TRUE(mesh.addedCells().isEmpty());
    // The leading number counts the cells that follow; each call returns the number of its first
    // new cell, 2 and then 3.
    int one[] = {1, KvTri3, 0, 1, 4, 2};
    int two[] = {2, KvTri3, 0, 4, 5, 2, KvTri3, 0, 4, 6, 5};
    EXPECT_EQ(mesh.addCells(one), 2);
    EXPECT_EQ(mesh.addCells(two), 3);
    EXPECT_EQ(mesh.addedCells(), QList<int>({2, 3, 4}));
    // Cell 4 has corners 4, 6, 5, so its edge 2 runs from 5 to 4; cell 3 (4, 5, 2) runs 4 to 5,
    // across it.
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(4), 2), mesh.cell(3));
    mesh.clearAddedCells();
    EXPECT_TRUE(mesh.addedCells().isEmpty());
    // Node 9 is not in the seven-node mesh: the call gives -1 and adds nothing.
    int invalid[] = {1, KvTri3, 0, 4, 6, 9};
    EXPECT_EQ(mesh.addCells(invalid), -1);
    EXPECT_TRUE(mesh.addedCells().isEmpty());
    // clear removes nodes as well as cells, and empties the added list.
    mesh.clear();
    EXPECT_TRUE(mesh.addedCells().isEmpty());
    EXPECT_EQ(mesh.numCells(), 0);
    EXPECT_EQ(mesh.numNodes(), 0);
}

TEST(FacetGridMesh, StateDumpControlMapRoundTrip)
{
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, triangles));
    mesh.addNodes(1);
    int cell[] = {1, KvTri3, 0, 1, 4, 2};
    ASSERT_EQ(mesh.addCells(cell), 2);
    KvStateDump dump;
    ASSERT_TRUE(mesh.saveState(&dump));
    const QString group = QStringLiteral("control.09ab0001");
    // The dump holds 2 cells from loading, 3 cells in all, and 5 nodes, counting the added node.
    EXPECT_EQ(dump.item(group, "CellMeshBase_oldNumCells"), QVariant(2));
    EXPECT_EQ(dump.item(group, "CellMeshData_numCells"), QVariant(3));
    EXPECT_EQ(dump.item(group, "MeshData_numNodes"), QVariant(5));

    mesh.clearAddedCells();
    ASSERT_TRUE(mesh.loadState(&dump));
    // Reloading the dump lists the cells from the old count on as added, here only cell 2.
    EXPECT_EQ(mesh.addedCells(), QList<int>({2}));

    // A dump without the entry: every cell counts as added.
    KvStateDump older;
    const QMap<QString, QVariant> map = dump.group(group);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.key() != "CellMeshBase_oldNumCells")
            older.setItem(group, it.key(), it.value());
    ASSERT_TRUE(mesh.loadState(&older));
    // With no old count stored, every cell from 0 on counts as added.
    EXPECT_EQ(mesh.addedCells(), QList<int>({0, 1, 2}));
}

TEST(FacetGridMesh, ForwardsTheCellDataAndItsStatistics)
{
    LuaEnv env;
    CellGrid mesh;
    // The group's 4-node cell on nodes 2, 5, 6, 3 becomes a third cell of type KvInterface4; only
    // the two triangles count as active cells.
    ASSERT_TRUE(mesh.load(env, QString(triangles) + "mesh.nodes[5] = {2, 0}; mesh.nodes[6] = {2, 1}"
                                                    "; mesh.groups = {{ {2, 5, 6, 3} }}; mesh.groupNames = {'crack'}"
                                                    "; mesh.nodeSets = { left = {1, 4} }"));
    EXPECT_EQ(mesh.numCells(), 3);
    EXPECT_EQ(mesh.numCellTypes()[KvInterface4], 1);
    EXPECT_EQ(mesh.numActiveCellTypes()[KvTri3], 2);
    EXPECT_EQ(mesh.maxNumCellNodes(), 4);
    EXPECT_EQ(mesh.cellGroupIds(), QStringList("crack"));
    EXPECT_EQ(mesh.numCellsInGroup(0), 1);
    EXPECT_EQ(mesh.cellInGroup(0, 0), mesh.cell(2));
    EXPECT_EQ(mesh.cellInGroup(0, 1), nullptr);
    EXPECT_EQ(mesh.nodeSets().keys(), QStringList("left"));
    EXPECT_EQ(mesh.propertySetIndex("material"), -1);
    EXPECT_EQ(mesh.propertySets().size(), 1);
    EXPECT_EQ(mesh.cellMemory(), 0u);
    // Marking a Quad4 inactive when none was counted brings its count to -1.
    mesh.activeCellUpdated(KvQuad4, false);
    EXPECT_EQ(mesh.numActiveCellTypes()[KvQuad4], -1);
    // Each count keeps its largest value: 3 then 2 leaves 3, and 5 then 6 gives 6.
    mesh.ghostNodesUpdated(3, 5);
    mesh.ghostNodesUpdated(2, 6);
    EXPECT_EQ(mesh.maxNumCellGhostNodes(), 3);
    EXPECT_EQ(mesh.maxTotalNumCellNodes(), 6);
}
