// The topology queries on generated meshes, against brute-force answers from the connectivity.
#include "FacetGridTestSupport.h"
#include "KvCellGeometry.h"
#include "KvpIndexBits.h"
#include "KvpOmCellAllocators.h"
#include "MeshCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
// Chooses the grid class that loaded creates and the extra Lua it appends.
enum class Kind
{
    Cells,          // a cell mesh
    GhostElements,  // an element mesh with ghost nodes, some cells carrying them
    Hierarchical,   // an element mesh with a hierarchical order
};

struct TopologyCase
{
    MeshCase mesh;
    Kind kind;
};

// gtest uses PrintTo to show a parameter in failure output; only the mesh name is printed.
void PrintTo(const TopologyCase& c, std::ostream* out)
{
    *out << c.mesh.name;
}

// One quad of the given type per lattice square.
SquareCells quads(KvCellType type)
{
    return {{type}, false};
}

// Two triangles per square, where otherDiagonal picks which diagonal splits it.
SquareCells triangles(KvCellType type, bool otherDiagonal)
{
    return {{type, type}, otherDiagonal};
}

std::vector<TopologyCase> cases()
{
    // A checkerboard: squares with odd i + j are quads, the others are two triangles whose
    // diagonal alternates with i.
    const auto mixed = [](int i, int j) { return (i + j) % 2 ? quads(KvQuad4) : triangles(KvTri3, i % 2 == 0); };
    // An irregular mix: square (0,0) gives 0 mod 5 and is a quad, while (1,0) gives 7 mod 5 = 2
    // and becomes triangles, split on the first diagonal since 5 mod 3 = 2.
    const auto patch = [](int i, int j) {
        return (i * 7 + j * 3) % 5 == 0 ? quads(KvQuad4) : triangles(KvTri3, (i * 5 + j * 11) % 3 == 0);
    };
    return {
        {latticeMesh("QuadGrid", 5, 4, [](int, int) { return quads(KvQuad4); }), Kind::Cells},
        {latticeMesh("Triangles", 4, 4, [](int i, int j) { return triangles(KvTri3, (i + j) % 2); }),
         Kind::GhostElements},
        {latticeMesh("Mixed", 5, 4, mixed), Kind::Cells},
        {scrambled(latticeMesh("Patch", 6, 5, patch), 17), Kind::GhostElements},
        {latticeMesh("Quad8", 3, 3, [](int, int) { return quads(KvQuad8); }), Kind::Cells},
        {latticeMesh("Quad9", 3, 2, [](int, int) { return quads(KvQuad9); }), Kind::GhostElements},
        {latticeMesh("Tri6", 3, 3, [](int i, int) { return triangles(KvTri6, i % 2); }), Kind::Cells},
        {latticeMesh("HQuad4", 4, 3, [](int, int) { return quads(KvHQuad4); }), Kind::Hierarchical},
    };
}

// Ghost nodes for every other cell of the first block.
QString ghostNodes(const MeshCase& mesh)
{
    // %1 is the node count of the first cell, so #block.nodes / %1 is the block's cell count;
    // cells with an odd 1-based number get both ghost nodes and the others get none.
    return QStringLiteral("mesh.useGhostNodes = true\nmesh.ghostNodes = {{0.5, 0.5}, {1.5, 0.5}}\n"
                          "local block = mesh.cells[1]\nblock.ghostNodes = {}\n"
                          "for c = 1, #block.nodes / %1 do block.ghostNodes[c] = c % 2 == 1 and {1, 2} or {} end\n")
        .arg(mesh.cells.front().nodes.size());
}

// Returns null when loadPrivateData refuses the table, which SetUp then asserts against.
std::unique_ptr<KvCellMesh> loaded(LuaEnv& env, const TopologyCase& c)
{
    std::unique_ptr<KvCellMesh> mesh;
    QString extra;
    switch (c.kind) {
    case Kind::Cells:
        mesh = std::make_unique<CellGrid>();
        break;
    case Kind::GhostElements:
        mesh = std::make_unique<ElementGrid>();
        extra = ghostNodes(c.mesh);
        break;
    case Kind::Hierarchical:
        mesh = std::make_unique<ElementGrid>();
        // Hierarchical meshes need an order, and this one is given P = 3 and Q = 2.
        extra = QStringLiteral("mesh.hOrder = { P = 3, Q = 2 }");
        break;
    }
    LuaTable table = meshTable(env, c.mesh.lua(extra));
    return mesh->loadPrivateData(table) ? std::move(mesh) : nullptr;
}

std::vector<int> ids(const QList<KvCell*>& cells)
{
    std::vector<int> result;
    for (const KvCell* cell : cells)
        result.push_back(cell ? cell->id() : -2);
    return result;
}

// Turns a closed ring to start where the mesh's rotation starts.
void turnTo(Ring& ring, int firstCell)
{
    // Open rings have fixed ends and are left alone, as is a ring that does not contain the first
    // cell.
    const auto it = std::find(ring.cells.begin(), ring.cells.end(), firstCell);
    if (!ring.closed || it == ring.cells.end())
        return;
    const auto shift = it - ring.cells.begin();
    std::rotate(ring.cells.begin(), it, ring.cells.end());
    // Nodes are rotated by the same shift as cells, so the two lists stay paired.
    std::rotate(ring.nodes.begin(), ring.nodes.begin() + shift, ring.nodes.end());
}
}

// The case's mesh, loaded.
class Topology : public ::testing::TestWithParam<TopologyCase>
{
protected:
    void SetUp() override
    {
        // ASSERTs in SetUp stop the test body from running on a mesh that failed to load.
        mesh = loaded(env, GetParam());
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->numCells(), int(GetParam().mesh.cells.size()));
        ASSERT_EQ(mesh->numNodes(), int(GetParam().mesh.nodes.size()));
    }

    // saved is declared first, so it is built before the mesh and destroyed after it.
    SavedOrderSets saved;
    LuaEnv env;
    std::unique_ptr<KvCellMesh> mesh;
};

TEST_P(Topology, AdjacentCellsMatchTheConnectivity)
{
    const TopologyCase& c = GetParam();
    const KvCellMesh& constMesh = *mesh;
    for (int id = 0; id < mesh->numCells(); ++id) {
        KvCell* cell = mesh->cell(id);
        const int edges = int(c.mesh.corners(id).size());
        // Edges are queried twice round, so indices from edges to 2 * edges - 1 must wrap to edge
        // % edges.
        for (int edge = 0; edge < 2 * edges; ++edge) {
            const int expected = expectedAdjacentCell(c.mesh, id, edge % edges);
            const KvCell* across = mesh->adjacentCell(cell, edge);
            EXPECT_EQ(across ? across->id() : -1, expected) << "cell " << id << " edge " << edge;
            // The const overload must return the same pointer.
            EXPECT_EQ(constMesh.adjacentCell(static_cast<const KvCell*>(cell), edge), across);
        }
        // A negative edge index gives null.
        EXPECT_EQ(mesh->adjacentCell(cell, -1), nullptr);
    }
}

TEST_P(Topology, BallsAndValencesMatchTheConnectivityInRotationOrder)
{
    const TopologyCase& c = GetParam();
    const KvCellMesh& constMesh = *mesh;
    for (int node = 0; node < mesh->numNodes(); ++node) {
        const QList<KvCell*> cells = mesh->nodeCellsBall(node);
        Ring expected = expectedRing(c.mesh, node);
        // A closed ring has no natural start, so the expected ring is turned to begin at the
        // mesh's first cell.
        turnTo(expected, cells.isEmpty() ? -1 : cells.front()->id());
        EXPECT_EQ(ids(cells), expected.cells) << "node " << node;
        EXPECT_EQ(mesh->nodeCellsValence(node), int(expected.cells.size())) << "node " << node;
        const QList<const KvCell*> constCells = constMesh.nodeCellsBall(node);
        EXPECT_TRUE(std::equal(cells.begin(), cells.end(), constCells.begin(), constCells.end()));
        const QList<int> nodes = mesh->nodeNodesBall(node);
        EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), expected.nodes) << "node " << node;
        EXPECT_EQ(mesh->nodeNodesValence(node), int(expected.nodes.size())) << "node " << node;
    }
    // Out-of-range ids and ghost-marked ids give empty balls and zero valence.
    for (int outside : {-1, mesh->numNodes(), kvpMarked(0, true)}) {
        EXPECT_TRUE(mesh->nodeCellsBall(outside).isEmpty());
        EXPECT_TRUE(mesh->nodeNodesBall(outside).isEmpty());
        EXPECT_EQ(mesh->nodeCellsValence(outside), 0);
        EXPECT_EQ(mesh->nodeNodesValence(outside), 0);
    }
}

// Test names come from the mesh names, so each name must be unique and valid as a test name.
INSTANTIATE_TEST_SUITE_P(GeneratedMeshes, Topology, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<TopologyCase>& info) { return info.param.mesh.name; });

TEST(TopologyQueries, FindInactiveCellsAndIgnoreForeignOnes)
{
    const MeshCase grid = latticeMesh("Grid", 2, 1, [](int, int) { return quads(KvQuad4); });
    LuaEnv env;
    CellGrid mesh, other;
    // mesh gets an extra node, 6 counting from 0, that no cell uses; other is a second grid whose
    // cells are foreign to mesh.
    ASSERT_TRUE(mesh.load(env, grid.lua("mesh.nodes[7] = {5, 5}")));
    ASSERT_TRUE(other.load(env, grid.lua()));
    // An inactive cell still counts in adjacency and valence.
    mesh.cell(1)->setActive(false, &mesh);
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(0), 1), mesh.cell(1));
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(1), 3), mesh.cell(0));
    EXPECT_EQ(mesh.nodeCellsValence(1), 2);
    // clearIdExtraBits strips the top bit, so 0x80000005 gives 5.
    EXPECT_EQ(mesh.clearIdExtraBits(int(0x80000005u)), 5);

    // A node of no cell, and cells that are not this mesh's attached cells.
    EXPECT_TRUE(mesh.nodeCellsBall(6).isEmpty());
    EXPECT_EQ(mesh.nodeNodesValence(6), 0);
    // A cell of another grid, a null pointer and an unattached cell all give null.
    EXPECT_EQ(mesh.adjacentCell(other.cell(0), 1), nullptr);
    EXPECT_EQ(mesh.adjacentCell(nullptr, 1), nullptr);
    int properties[1] = {0};
    const std::unique_ptr<KvCell> unattached(omCellAllocator(KvQuad4, 0, 0, nullptr, properties));
    EXPECT_EQ(mesh.adjacentCell(unattached.get(), 1), nullptr);
}

TEST(TopologyQueries, FollowACellToItsNewFace)
{
    const MeshCase grid = latticeMesh("Grid", 3, 1, [](int, int) { return quads(KvQuad4); });
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, grid.lua()));
    // Cell 0 moves to face 3, cell 2 to face 4, whose index is no cell's.
    for (int id : {0, 2}) {
        const std::vector<int>& nodes = grid.cells[size_t(id)].nodes;
        // Setting a cell's own nodes again moves it to a new face appended after faces 0..2, and
        // adjacency must still find each cell from its face.
        ASSERT_TRUE(mesh.cell(id)->setNodes(nodes.data(), &mesh));
    }
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(0), 1), mesh.cell(1));
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(1), 3), mesh.cell(0));
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(2), 3), mesh.cell(1));
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(1), 1), mesh.cell(2));
    // The ring at node 1 still matches the expected ring, even though faces 0 and 2 have been
    // replaced.
    EXPECT_EQ(ids(mesh.nodeCellsBall(1)), expectedRing(grid, 1).cells);
}
