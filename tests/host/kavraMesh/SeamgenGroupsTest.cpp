// SEAMGEN's element groups, loaded from its golden files: each interface element gets the type
// whose node order SEAMGEN writes, so that its facing nodes coincide.
#include "KvPropertySet.h"
#include "KvValueAccessor.h"
#include "LogCapture.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <memory>

namespace {
// Root folder of the SEAMGEN cases, fixed when the tests are built; each case is a subfolder that
// holds input/mesh.int and expected/files/mesh_intMesh.lua.
const QString cases = QStringLiteral(SEAMGEN_CASES);

// A case's mesh dimension and node coordinates, from the %GENERAL_DATA and %NODES sections of
// its input file.
struct CaseNodes
{
    // Taken from the first data line of %GENERAL_DATA; it tells how many coordinates each %NODES
    // line gives.
    int dimension = 0;
    QStringList coordinates;  // Lua tables {x, y[, z]}
};

// Reads the file line by line. A line starting with '%' opens a section, and the line after it
// (the column header) is dropped. Only the first %GENERAL_DATA row counts, and its fourth word is
// the dimension. Each %NODES row loses its first word and keeps the next dimension words, so "7
// 0.5 1.0" in 2-D becomes "{0.5, 1.0}". The dimension must come before the nodes, or every node
// becomes "{}".
CaseNodes readCaseNodes(const QString& name)
{
    QFile file(cases + "/" + name + "/input/mesh.int");
    // qFatal stops the whole test program rather than failing one test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QTextStream in(&file);
    CaseNodes nodes;
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (line.startsWith('%')) {
            section = line;
            in.readLine();  // the column header
        } else if (section == "%GENERAL_DATA" && nodes.dimension == 0) {
            nodes.dimension = words.value(3).toInt();
        } else if (section == "%NODES") {
            nodes.coordinates << "{" + words.mid(1, nodes.dimension).join(", ") + "}";
        }
    }
    return nodes;
}

// The mesh table of a case: its nodes, no cells of its own, SEAMGEN's groups.
QString caseMesh(const QString& name, const QString& extra = QString())
{
    // The nodes keep their file order in the Lua nodes table. extra goes inside the mesh table
    // after groups, so it must start with a comma.
    const CaseNodes nodes = readCaseNodes(name);
    return QStringLiteral(
               "mesh = { nodes = { %1 }, cells = {}, groups = dofile('%2/%3/expected/files/mesh_intMesh.lua') %4 }")
        .arg(nodes.coordinates.join(", "), cases, name, extra);
}

// Node positions within a cell, counted from 0. Each facing pair must sit at the same point. Each
// midEdge triple names a node that must lie halfway between the two edge ends.
struct NodeOrder
{
    KvCellType type;
    std::vector<std::pair<int, int>> facing;
    std::vector<std::array<int, 3>> midEdge;  // node, edge ends
};

// The node orders of KvCellType.h.
const NodeOrder nodeOrders[] = {
    {KvInterface4, {{0, 3}, {1, 2}}, {}},
    {KvInterface6Q, {{0, 3}, {1, 2}, {4, 5}}, {{4, 0, 1}, {5, 3, 2}}},
    {KvInterface6T, {{0, 3}, {1, 4}, {2, 5}}, {}},
    {KvInterface12T,
     {{0, 3}, {1, 4}, {2, 5}, {6, 9}, {7, 10}, {8, 11}},
     {{6, 0, 1}, {7, 1, 2}, {8, 2, 0}, {9, 3, 4}, {10, 4, 5}, {11, 5, 3}}},
    {KvInterface8, {{0, 4}, {1, 5}, {2, 6}, {3, 7}}, {}},
};

// One golden case: its folder name, the type every loaded cell must get, and the expected number
// of cells.
struct GroupCase
{
    const char* name;
    KvCellType type;
    int numCells;
};

class SeamgenGroups : public ::testing::TestWithParam<GroupCase>
{
};
}

TEST_P(SeamgenGroups, FacingNodesOfEveryInterfaceCellCoincide)
{
    LuaEnv env;
    ElementMesh mesh;
    LuaTable table = meshTable(env, caseMesh(GetParam().name));
    ASSERT_TRUE(mesh.loadPrivateData(table));
    ASSERT_EQ(mesh.numCells(), GetParam().numCells);
    // The result is dereferenced without a check, so every type in the instantiations below must
    // have a row in nodeOrders.
    const NodeOrder& order = *std::find_if(std::begin(nodeOrders), std::end(nodeOrders),
                                           [](const NodeOrder& o) { return o.type == GetParam().type; });
    const std::unique_ptr<KvValueAccessor> coords(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    // Copies the valueSize coordinates of the cell's i-th node, so that whole points can be
    // compared with EXPECT_EQ.
    const auto x = [&](const KvCell* cell, int i) {
        const double* p = coords->value(cell->node(i));
        return std::vector<double>(p, p + coords->valueSize());
    };
    for (int id = 0; id < mesh.numCells(); ++id) {
        const KvCell* cell = mesh.cell(id);
        SCOPED_TRACE(id);
        ASSERT_EQ(cell->type(), GetParam().type);
        // Exact equality: facing nodes must have identical coordinates, not merely close ones.
        for (const auto& [a, b] : order.facing)
            EXPECT_EQ(x(cell, a), x(cell, b)) << a << " faces " << b;
        // For KvInterface6Q, for example, node 4 must be the mean of nodes 0 and 1, coordinate by
        // coordinate, within EXPECT_DOUBLE_EQ's few units in the last place.
        for (const auto& [mid, a, b] : order.midEdge)
            for (int k = 0; k < coords->valueSize(); ++k)
                EXPECT_DOUBLE_EQ(x(cell, mid)[k], 0.5 * (x(cell, a)[k] + x(cell, b)[k]))
                    << mid << " on " << a << "-" << b;
    }
}

INSTANTIATE_TEST_SUITE_P(KavraMesh, SeamgenGroups,
                         ::testing::Values(GroupCase{"line2_2d", KvInterface4, 2},
                                           GroupCase{"line3_2d", KvInterface6Q, 1},
                                           GroupCase{"tri3_3d", KvInterface6T, 1},
                                           GroupCase{"tri6_3d", KvInterface12T, 1},
                                           GroupCase{"quad4_3d", KvInterface8, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// groupNames names the first two groups, and the others fall back to group<n> by position.
// groupMaterials maps group 4 to material 12, which the expectations see as property index 11 in a
// set of 12. Loading again into the same mesh without these keys gives position-based names and
// indexes (group 4 gets index 3), so a reload replaces the earlier groups.
TEST(SeamgenGroupsLoading, GroupsBecomeCellGroupsWithTheirMaterials)
{
    LuaEnv env;
    CellMesh mesh;
    LuaTable table =
        meshTable(env, caseMesh("materials", ", groupNames = { 'f1', 'f3' }, groupMaterials = { 1, 3, 10, 12 }"));
    ASSERT_TRUE(mesh.loadPrivateData(table));
    EXPECT_EQ(mesh.cellGroupIds(), QStringList({"f1", "f3", "group3", "group4"}));
    EXPECT_EQ(mesh.numCellsInGroup(2), 1);
    EXPECT_EQ(mesh.numCellsInGroup(3), 2);
    EXPECT_EQ(mesh.cellInGroup(3, 1), mesh.cell(6));
    EXPECT_EQ(mesh.cellInGroup(0, 1)->propertyIndex(0), 0);
    EXPECT_EQ(mesh.cellInGroup(3, 0)->propertyIndex(0), 11);
    EXPECT_EQ(mesh.propertySets()[0]->size(), 12);

    table = meshTable(env, caseMesh("materials"));
    ASSERT_TRUE(mesh.loadPrivateData(table));
    EXPECT_EQ(mesh.cellGroupIds(), QStringList({"group1", "group2", "group3", "group4"}));
    EXPECT_EQ(mesh.cellInGroup(3, 0)->propertyIndex(0), 3);
}

// The capture starts after the table is built, so only messages from the load are compared; the
// refusal is expected in the KavraMeshTest.4 category.
TEST(SeamgenGroupsLoading, AnEightNodeQuadrilateralPairIsRefused)
{
    LuaEnv env;
    ElementMesh mesh;
    LuaTable table = meshTable(env, caseMesh("quad8_3d"));
    LogCapture capture(QStringLiteral("KavraMeshTest.*"));
    EXPECT_FALSE(mesh.loadPrivateData(table));
    EXPECT_EQ(
        capture.texts("KavraMeshTest.4"),
        QStringList("Error loading mesh: groups[1][1] holds 16 nodes: no interface cell of a 3-D mesh has 16 nodes"));
}
