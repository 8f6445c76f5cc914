// Loading mesh tables: round trips and every refusal's message.
#include "KvCellBoundary.h"
#include "KvElement.h"
#include "KvNodeSet.h"
#include "KvPropertySet.h"
#include "KvValueAccessor.h"
#include "KvValueInfo.h"
#include "LogCapture.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Two quadrilaterals on a 3 x 2 grid of nodes.
const char* const twoQuads = R"(
mesh = {
  nodes = { {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1} },
  cells = { { type = 4, nodes = { 1, 2, 5, 4,  2, 3, 6, 5 } } },
}
)";

// Tests loading Lua mesh tables through loadPrivateData. The tables hold nodes in 2 or 3
// dimensions, a unit, blocks of cells of one type with 1-based node numbers made 0-based, and
// optional materials, ghost nodes, node sets, borders and groups. Loading again replaces the mesh.
// MeshLoading::load keeps the texts logged under KavraMeshTest.4 in failures, so each refused
// table in BadTables, a change run after twoQuads, is matched against exactly one message. A last
// test refuses a cell that repeats another cell's nodes. The helpers read a node's coordinates in
// a unit, and read all of a cell's nodes, ghost nodes included.
std::vector<double> coordinates(const KvMesh& mesh, int node, const char* unit = "m")
{
    const std::unique_ptr<KvValueAccessor> coords(mesh.nodeCoordAccessor(Unit(unit), testLogger()));
    const double* x = coords->value(node);
    return std::vector<double>(x, x + coords->valueSize());
}

// totalNumNodes counts ghost nodes too, so they appear as their marked values.
QVector<int> nodesOf(const KvCell* cell)
{
    QVector<int> nodes;
    for (int i = 0; i < cell->totalNumNodes(); ++i)
        nodes << cell->node(i);
    return nodes;
}

struct MeshLoading
{
    // Loads the chunk into the mesh; false with the messages in failures.
    template <class Mesh>
    bool load(Mesh& mesh, const QString& chunk)
    {
        // The capture covers this load only, and failures is replaced on every call.
        LogCapture capture(QStringLiteral("KavraMeshTest.*"));
        LuaTable table = meshTable(env, chunk);
        const bool loaded = mesh.loadPrivateData(table);
        failures = capture.texts(QStringLiteral("KavraMeshTest.4"));
        return loaded;
    }
    LuaEnv env;
    QStringList failures;
};

struct Loader : ::testing::Test, MeshLoading
{
};
}

TEST_F(Loader, AQuadMeshWithMaterialsNodeSetsAndBorders)
{
    CellMesh mesh;
    // Materials 1 and 3 become indices 0 and 2 in a set of size 3. Border pairs of cell and
    // border, 1-based, make bottom (1,1), (2,1) into cells 0 and 1, border 0.
    ASSERT_TRUE(load(mesh, QString(twoQuads) + R"(
mesh.unit = "mm"
mesh.cells[1].material = { 1, 3 }
mesh.nodeSets = { inlet = { 1, 4 }, outlet = { 3 } }
mesh.borders = { right = { 2, 2 }, bottom = { 1, 1,  2, 1 } }
)")) << failures.join("\n").toStdString();
    EXPECT_EQ(mesh.numNodes(), 6);
    EXPECT_EQ(mesh.numGhostNodes(), 0);
    EXPECT_EQ(mesh.nodeCoordInfo()->valueSize(), 2);
    EXPECT_EQ(mesh.nodeCoordInfo()->unit(), "mm");
    EXPECT_EQ(coordinates(mesh, 4, "mm"), std::vector<double>({1, 1}));
    // Node 5 lies at (2, 1) mm, which is (0.002, 0.001) in metres.
    EXPECT_EQ(coordinates(mesh, 5, "m"), std::vector<double>({0.002, 0.001}));

    ASSERT_EQ(mesh.numCells(), 2);
    // Cell 2's nodes 2, 3, 6, 5 become 1, 2, 5, 4.
    EXPECT_EQ(nodesOf(mesh.cell(1)), QVector<int>({1, 2, 5, 4}));
    EXPECT_EQ(mesh.cell(0)->type(), KvQuad4);
    ASSERT_EQ(mesh.propertySets().size(), 1);
    EXPECT_EQ(mesh.propertySets()[0]->name(), "material");
    EXPECT_EQ(mesh.propertySets()[0]->size(), 3);
    EXPECT_EQ(mesh.cell(0)->propertyIndex(0), 0);
    EXPECT_EQ(mesh.cell(1)->propertyIndex(0), 2);

    EXPECT_EQ(mesh.nodeSets().keys(), QStringList({"inlet", "outlet"}));
    // Node numbers 1 and 4 become 0 and 3.
    EXPECT_EQ(mesh.nodeSets().value("inlet")->nodes(), QVector<int>({0, 3}));
    const QVector<KvCellBoundary::Border> bottom = mesh.cellBoundaryGroups().value("bottom")->borders();
    ASSERT_EQ(bottom.size(), 2);
    EXPECT_EQ(bottom[1].cell, 1);
    EXPECT_EQ(bottom[1].border, 0);
    EXPECT_EQ(mesh.cellBoundaryGroups().value("right")->borders()[0].border, 1);
    EXPECT_TRUE(mesh.cellGroupIds().isEmpty());
}

TEST_F(Loader, BlocksOfSeveralTypesAreCountedInOrder)
{
    ElementMesh mesh;
    // Blocks are numbered in order: the Tri3 cells with material 2 become 0 and 1, and the Quad4
    // becomes 2. The Quad4 has no material and reads index 0. The empty type-0 block adds no cell.
    ASSERT_TRUE(load(mesh, R"(
mesh = {
  nodes = { {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1} },
  cells = { { type = 7, nodes = { 1, 2, 5,  1, 5, 4 }, material = 2 },
            { type = 4, nodes = { 2, 3, 6, 5 } },
            { type = 0, nodes = {} } },
}
)")) << failures.join("\n").toStdString();
    ASSERT_EQ(mesh.numCells(), 3);
    EXPECT_EQ(mesh.numCellTypes()[KvTri3], 2);
    EXPECT_EQ(mesh.numActiveCellTypes()[KvQuad4], 1);
    EXPECT_EQ(mesh.numActiveCells(), 3);
    EXPECT_EQ(mesh.maxNumCellNodes(), 4);
    EXPECT_EQ(mesh.cell(2)->type(), KvQuad4);
    EXPECT_EQ(mesh.cell(1)->propertyIndex(0), 1);
    EXPECT_EQ(mesh.cell(2)->propertyIndex(0), 0);
    // An ElementMesh makes cells that are KvElement.
    EXPECT_NE(dynamic_cast<const KvElement*>(mesh.cell(0)), nullptr);
}

TEST_F(Loader, AHexahedronInThreeDimensions)
{
    CellMesh mesh;
    ASSERT_TRUE(load(mesh, R"(
mesh = {
  nodes = { {0,0,0}, {1,0,0}, {1,1,0}, {0,1,0}, {0,0,1}, {1,0,1}, {1,1,1}, {0,1,1} },
  cells = { { type = 13, nodes = { 1, 2, 3, 4, 5, 6, 7, 8 } } },
  borders = { top = { 1, 6 } },
}
)")) << failures.join("\n").toStdString();
    EXPECT_EQ(mesh.nodeCoordInfo()->valueSize(), 3);
    EXPECT_EQ(coordinates(mesh, 6), std::vector<double>({1, 1, 1}));
    EXPECT_EQ(nodesOf(mesh.cell(0)), QVector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    // Border 6 of the hexahedron becomes border 5.
    EXPECT_EQ(mesh.cellBoundaryGroups().value("top")->borders()[0].border, 5);
}

TEST_F(Loader, GhostNodesFollowTheRegularNodes)
{
    CellMesh mesh;
    ASSERT_TRUE(load(mesh, QString(twoQuads) + R"(
mesh.useGhostNodes = true
mesh.ghostNodes = { {0.5, 0.5}, {1.5, 0.5} }
mesh.cells[1].ghostNodes = { { 1 }, { 2, 1 } }
)")) << failures.join("\n").toStdString();
    EXPECT_TRUE(mesh.hasCapability("ghostNodes"));
    EXPECT_EQ(mesh.numGhostNodes(), 2);
    // Index 7 is 6 regular nodes plus ghost 1, at (1.5, 0.5).
    EXPECT_EQ(coordinates(mesh, 7), std::vector<double>({1.5, 0.5}));
    // Cell 2's ghost list {2, 1} becomes ghosts 1 and 0, marked, after its four nodes; 4 + 2 gives
    // the total maximum of 6.
    EXPECT_EQ(nodesOf(mesh.cell(1)), QVector<int>({1, 2, 5, 4, kvpMarked(1, true), kvpMarked(0, true)}));
    EXPECT_EQ(mesh.maxNumCellGhostNodes(), 2);
    EXPECT_EQ(mesh.maxTotalNumCellNodes(), 6);
}

TEST_F(Loader, LoadingAgainReplacesTheMesh)
{
    CellMesh mesh;
    ASSERT_TRUE(load(mesh, QString(twoQuads) + "mesh.nodeSets = { a = { 1 } }"));
    ASSERT_TRUE(
        load(mesh, R"(mesh = { nodes = { {0, 0}, {1, 0}, {0, 1} }, cells = { { type = 7, nodes = { 1, 2, 3 } } } })"));
    EXPECT_EQ(mesh.numNodes(), 3);
    EXPECT_EQ(mesh.numCells(), 1);
    EXPECT_EQ(mesh.numCellTypes()[KvQuad4], 0);
    EXPECT_TRUE(mesh.nodeSets().isEmpty());
    // The second load drops the node set and the Quad4 count, yet a material set is made again
    // without materials.
    EXPECT_EQ(mesh.propertySets().size(), 1);
}

namespace {
struct BadTable
{
    const char* change;  // Lua run after twoQuads
    const char* message;
};

// Each change breaks one field of an otherwise valid mesh of 6 nodes and one block of two Quad4
// cells. Messages use the table's 1-based numbers: nodes[7] = 7 is past node 6, and 7 entries are
// not a multiple of 4. The type-28 cell is refused by the mesh itself and numbered 3, after the
// block's two cells. Ghost nodes are refused for a cell when useGhostNodes is not set.
const BadTable badTables[] = {
    {"mesh = 5", "the mesh definition is not a table"},
    {"mesh.nodes = nil", "nodes is missing or is not a table"},
    {"mesh.nodes = {}", "nodes holds no node"},
    {"mesh.nodes[1] = { 0 }", "nodes[1] is not a table of 2 or 3 finite numbers"},
    {"mesh.nodes[2] = { 1, 0, 0 }", "nodes[2] is not a table of 2 finite numbers"},
    {"mesh.nodes[3] = { 1, 'a' }", "nodes[3] is not a table of 2 finite numbers"},
    {"mesh.nodes[4] = { 0/0, 1 }", "nodes[4] is not a table of 2 finite numbers"},
    {"mesh.ghostNodes = 3", "ghostNodes is not a table"},
    {"mesh.ghostNodes = { {1, 2}, {1, 2, 3} }", "ghostNodes[2] is not a table of 2 finite numbers"},
    {"mesh.unit = 3", "unit is not a string"},
    {"mesh.unit = 's'", "unit 's' is not a unit of length"},
    {"mesh.cells = nil", "cells is missing or is not a table"},
    {"mesh.cells[2] = 5", "cells[2] is missing or is not a table"},
    {"mesh.cells[1].type = nil", "cells[1].type is missing or is not an integer"},
    {"mesh.cells[1].type = 4.5", "cells[1].type is missing or is not an integer"},
    {"mesh.cells[1].type = 3", "cells[1].type: unknown cell type 3"},
    {"mesh.cells[1].nodes = 1", "cells[1].nodes is missing or is not a table"},
    {"mesh.cells[1].nodes[8] = nil",
     "cells[1].nodes holds 7 node numbers, not a multiple of 4, the node count of cell type 4"},
    {"mesh.cells[1].nodes[7] = 7", "cells[1].nodes[7] = 7 is not a node number (1 to 6)"},
    {"mesh.cells[1].nodes[1] = 0", "cells[1].nodes[1] = 0 is not a node number (1 to 6)"},
    {"mesh.cells[1].nodes[2] = 'x'", "cells[1].nodes[2] is not an integer"},
    {"mesh.cells[1].material = 0", "cells[1].material = 0 is not a material number (1 or more)"},
    {"mesh.cells[1].material = 'a'", "cells[1].material is not an integer"},
    {"mesh.cells[1].material = { 1 }", "cells[1].material holds 1 entries, not one per cell (2)"},
    {"mesh.cells[1].material = { 1, 2.5 }", "cells[1].material[2] is not an integer"},
    {"mesh.cells[1].ghostNodes = { {}, { 1 } }",
     "cells[1].ghostNodes[2][1] = 1 is not a ghost node number (there are none)"},
    {"mesh.cells[1].ghostNodes = { {} }", "cells[1].ghostNodes holds 1 entries, not one per cell (2)"},
    {"mesh.cells[1].ghostNodes = { 5, {} }", "cells[1].ghostNodes[1] is missing or is not a table"},
    {"mesh.cells[1].ghostNodes = 5", "cells[1].ghostNodes is not a table"},
    {"mesh.groups = 1", "groups is not a table"},
    {"mesh.groups = { 5 }", "groups[1] is missing or is not a table"},
    {"mesh.groups = { { { 1, 2, 3 } } }", "groups[1][1] holds 3 nodes: no interface cell of a 2-D mesh has 3 nodes"},
    {"mesh.groups = { {}, { { 1, 2, 3, 9 } } }", "groups[2][1][4] = 9 is not a node number (1 to 6)"},
    {"mesh.groups = { {} }; mesh.groupNames = { 3 }", "groupNames[1] is not a string"},
    {"mesh.groups = { {} }; mesh.groupMaterials = { 0 }", "groupMaterials[1] = 0 is not a material number (1 or more)"},
    {"mesh.groupMaterials = 'a'", "groupMaterials is not a table"},
    {"mesh.nodeSets = { inlet = { 1, 7 } }", "nodeSets.inlet[2] = 7 is not a node number (1 to 6)"},
    {"mesh.nodeSets = { inlet = 1 }", "nodeSets.inlet is missing or is not a table"},
    {"mesh.nodeSets = { { 1 } }", "nodeSets has a key that is not a name"},
    {"mesh.borders = { outlet = { 1 } }", "borders.outlet holds 1 numbers, not pairs of a cell and a border number"},
    {"mesh.borders = { outlet = { 3, 1 } }", "borders.outlet[1] = 3 is not a cell number (1 to 2)"},
    {"mesh.borders = { outlet = { 1, 1,  2, 5 } }", "borders.outlet[4] = 5 is not a border number of cell 2 (1 to 4)"},
    {"mesh.cells[2] = { type = 28, nodes = { 1, 2, 5, 4 } }", "cell 3 of type 28 was refused by the mesh"},
    {"mesh.ghostNodes = { {0, 0} }; mesh.cells[1].ghostNodes = { {}, { 1 } }",
     "cell 2 takes no ghost nodes: the mesh does not use ghost nodes"},
};

class BadTables : public ::testing::TestWithParam<BadTable>, public MeshLoading
{
};
}

TEST_P(BadTables, AreRefusedWithOneMessage)
{
    CellMesh mesh;
    EXPECT_FALSE(load(mesh, QString(twoQuads) + GetParam().change));
    EXPECT_EQ(failures, QStringList("Error loading mesh: " + QString(GetParam().message)));
    // A refusal may leave cells loaded before it, but never more than the two that twoQuads
    // defines.
    EXPECT_LE(mesh.numCells(), 2);
}

INSTANTIATE_TEST_SUITE_P(KavraMesh, BadTables, ::testing::ValuesIn(badTables));

// The same cell twice doubles its storage and dispersion: refused whatever the order of its
// nodes, in one block or two. Cells that merely share nodes, and interface cells whose faces
// are coincident, are not duplicates.
TEST_F(Loader, ACellListedTwiceIsRefusedNamingBoth)
{
    // Nodes 7 and 8 lie at the same points as nodes 2 and 5. The same node set in any order, or
    // split across blocks, is refused, and the message names the later cell and the earlier one,
    // both 1-based. Triangles sharing only edges load. The fracture loads because its faces use
    // distinct node numbers. Two Interface4 cells on one node set are refused.
    const struct
    {
        const char* cells;
        const char* message;  // null: loads
    } cases[] = {
        {"{ type = 4, nodes = { 1,2,5,4,  2,3,6,5,  1,2,5,4 } }",
         "cell 3 (type 4, a Quad4) cannot be used: it has the same nodes as cell 1"},
        {"{ type = 4, nodes = { 1,2,5,4,  2,3,6,5,  6,5,2,3 } }",
         "cell 3 (type 4, a Quad4) cannot be used: it has the same nodes as cell 2"},
        {"{ type = 4, nodes = { 1,2,5,4,  2,3,6,5 } }, { type = 4, nodes = { 5,4,1,2 } }",
         "cell 3 (type 4, a Quad4) cannot be used: it has the same nodes as cell 1"},
        {"{ type = 7, nodes = { 1,2,5,  2,5,1 } }", "cell 2 (type 7, a Tri3) cannot be used: it has the same nodes as cell 1"},
        {"{ type = 7, nodes = { 1,2,5,  2,6,5,  1,5,4 } }", nullptr},
        // A fracture between two blocks: its faces 2-5 and 8-7 are coincident, of their own nodes.
        {"{ type = 4, nodes = { 1,2,5,4,  7,3,6,8 } }, { type = 9, nodes = { 2,5,8,7 } }", nullptr},
        {"{ type = 9, nodes = { 2,5,8,7,  5,2,7,8 } }",
         "cell 2 (type 9, a Interface4) cannot be used: it has the same nodes as cell 1"},
    };
    for (const auto& c : cases) {
        CellMesh mesh;
        const QString chunk = QStringLiteral("mesh = { nodes = { {0,0}, {1,0}, {2,0}, {0,1}, {1,1}, {2,1}, {1,0}, {1,1} },"
                                             " cells = { %1 } }")
                                  .arg(c.cells);
        EXPECT_EQ(load(mesh, chunk), c.message == nullptr) << c.cells;
        // A case that loads must log no message.
        EXPECT_EQ(failures, c.message ? QStringList("Error loading mesh: " + QString(c.message)) : QStringList())
            << c.cells;
    }
}
