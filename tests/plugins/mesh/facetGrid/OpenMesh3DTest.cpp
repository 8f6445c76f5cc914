// The registry of half-edge meshes and the node data that owns one.
#include "FacetGridTestSupport.h"
#include "KvValueInfo.h"
#include "KvValueSet.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Checks every registry slot, so a slot left taken by an earlier test shows up in the tests that
// start from this check.
bool registryIsEmpty()
{
    for (quint8 id = 0; id < OpenMesh3D::numSlots; ++id)
        if (OpenMesh3D::mesh(id))
            return false;
    return true;
}

// Each CellGrid takes a registry slot on construction, so making n grids fills the lowest n free
// slots.
std::vector<std::unique_ptr<CellGrid>> meshes(int n)
{
    std::vector<std::unique_ptr<CellGrid>> list;
    for (int i = 0; i < n; ++i)
        list.push_back(std::make_unique<CellGrid>());
    return list;
}

// One cell of type 4 over four nodes; Lua numbers the nodes from 1.
const char* const square = "mesh = { nodes = {{0,0},{1,0},{1,1},{0,1}}, cells = {{type = 4, nodes = {1,2,3,4}}} }";
}

TEST(Registry, MeshesTakeTheLowestFreeSlot)
{
    ASSERT_TRUE(registryIsEmpty());
    auto list = meshes(3);
    for (quint8 id = 0; id < 3; ++id) {
        // For each grid, the slot, the mesh pointer and the half-edge mesh's own id must agree.
        EXPECT_EQ(OpenMesh3D::meshId(list[id].get()), id);
        EXPECT_EQ(OpenMesh3D::mesh(id), list[id]->nodeData().om());
        EXPECT_EQ(list[id]->om().id(), id);
    }
    // Freeing slot 1 makes it the lowest free slot, so the next grid takes slot 1 rather than slot
    // 3.
    list[1].reset();
    EXPECT_EQ(OpenMesh3D::mesh(1), nullptr);
    list.push_back(std::make_unique<CellGrid>());
    EXPECT_EQ(OpenMesh3D::meshId(list.back().get()), 1);

    // numSlots is the answer for a mesh that has no slot, and any id out of range, such as 255,
    // gives null.
    EXPECT_EQ(OpenMesh3D::meshId(nullptr), OpenMesh3D::numSlots);
    EXPECT_EQ(OpenMesh3D::mesh(OpenMesh3D::numSlots), nullptr);
    EXPECT_EQ(OpenMesh3D::mesh(255), nullptr);
}

TEST(Registry, ANinthMeshIsRefusedAndFreesNothing)
{
    ASSERT_TRUE(registryIsEmpty());
    // Eight grids fill every slot.
    auto list = meshes(8);
    LogCapture log(QStringLiteral("KavraMeshTest.*"));
    {
        // The ninth grid gets no half-edge mesh; it must still answer each query with an empty
        // result, 0 or -1.
        CellGrid ninth;
        EXPECT_EQ(ninth.nodeData().om(), nullptr);
        EXPECT_EQ(OpenMesh3D::meshId(&ninth), OpenMesh3D::numSlots);
        LuaEnv env;
        EXPECT_FALSE(ninth.load(env, square));
        EXPECT_EQ(log.texts(QStringLiteral("KavraMeshTest.4")),
                  QStringList("Error loading mesh: the mesh has no half-edge storage; at most 8 FacetGrid meshes can "
                              "live at once."));
        EXPECT_EQ(ninth.numNodes(), 0);
        EXPECT_EQ(ninth.addNodes(3), -1);
        EXPECT_EQ(ninth.nodeCellsValence(0), 0);
    }
    // The refusal must not have taken or freed any other grid's slot.
    for (quint8 id = 0; id < OpenMesh3D::numSlots; ++id)
        EXPECT_EQ(OpenMesh3D::mesh(id), list[id]->nodeData().om());
    // Once slot 5 is freed, a new grid takes it.
    list[5].reset();
    CellGrid late;
    EXPECT_EQ(OpenMesh3D::meshId(&late), 5);
}

TEST(Registry, CopiesHoldNoSlotAndDeleteNothing)
{
    ASSERT_TRUE(registryIsEmpty());
    CellGrid mesh;
    LuaEnv env;
    ASSERT_TRUE(mesh.load(env, square));
    {
        // A copy carries the id and the faces but registers nothing, so destroying it must not
        // clear slot 0.
        OpenMesh3D copy(mesh.om());
        EXPECT_EQ(copy.id(), mesh.om().id());
        EXPECT_FALSE(copy.isRegistered());
        EXPECT_EQ(copy.n_faces(), 1u);
        EXPECT_EQ(copy.rootCellId(copy.face_handle(0)), mesh.om().rootCellId(mesh.om().face_handle(0)));
        // Copying the node data shares the same half-edge mesh pointer rather than making a new
        // mesh.
        KvpOmMeshData copiedData(mesh.nodeData());
        EXPECT_EQ(copiedData.om(), mesh.nodeData().om());
        // Constructing with nullptr still creates and registers a half-edge mesh of its own, which
        // takes slot 1 here.
        KvpOmMeshData assigned(nullptr);
        EXPECT_TRUE(assigned.om() && assigned.om()->isRegistered());
        // Assignment drops that mesh, which frees slot 1, and then points at the source's mesh.
        assigned = mesh.nodeData();
        EXPECT_EQ(assigned.om(), mesh.nodeData().om());
        EXPECT_EQ(OpenMesh3D::mesh(1), nullptr);  // the replaced half-edge mesh freed its slot
    }
    // After every copy is gone, slot 0 and the cell's node links are still intact.
    EXPECT_EQ(OpenMesh3D::mesh(0), mesh.nodeData().om());
    EXPECT_EQ(mesh.nodeCellsValence(0), 1);
}

TEST(OmMeshData, FirstNodesSizeTheMeshThenNodesAreAdded)
{
    CellGrid mesh;
    KvpOmMeshData& data = mesh.nodeData();
    KvValueInfo pressure = KvValueInfo::scalar("p", "Pa"), temperature = KvValueInfo::scalar("T", "K");
    // The first call sizes an empty mesh with 5 nodes plus 2 ghost nodes and makes one value set
    // per info, each holding 5 + 2 = 7 values; it returns 0, the index of the first new node.
    EXPECT_EQ(data.addNodes(&mesh, 5, 2, {&pressure, &temperature}), 0);
    EXPECT_EQ(mesh.numNodes(), 5);
    EXPECT_EQ(mesh.om().n_edges(), 0u);
    // Once nodes exist the ghost count reads 0, whereas an unsized mesh reports -1, as the next
    // test shows.
    EXPECT_EQ(mesh.numGhostNodes(), 0);  // nodes exist: the next call adds
    ASSERT_EQ(mesh.nodeValueSets().size(), 2);
    EXPECT_EQ(mesh.nodeValueSets()[0]->size(), 7);

    // Node values of regular nodes stay before those of the ghost nodes.
    ASSERT_EQ(mesh.addGhostNodes(2), 0);
    KvValueSet* values = mesh.nodeValueSets()[0];
    ASSERT_EQ(values->size(), 9);
    for (int i = 0; i < 9; ++i)
        *values->value(i) = i;
    // Adding 3 regular nodes returns the first new index, 5, and inserts their zeroed values
    // before the ghost values, so the old values 5..8 move to the end.
    EXPECT_EQ(mesh.addNodes(3), 5);
    EXPECT_EQ(mesh.numNodes(), 8);
    ASSERT_EQ(values->size(), 12);
    const double expected[] = {0, 1, 2, 3, 4, 0, 0, 0, 5, 6, 7, 8};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(*values->value(i), expected[i]) << i;

    // A zero or negative count is refused with -1 and changes nothing.
    EXPECT_EQ(mesh.addNodes(0), -1);
    EXPECT_EQ(mesh.addNodes(-2), -1);
    EXPECT_EQ(mesh.numNodes(), 8);
    EXPECT_EQ(mesh.nodeMemory(), 0u);
}

TEST(OmMeshData, ARefusedValueSetLeavesTheFirstForm)
{
    CellGrid mesh;
    KvValueInfo pressure = KvValueInfo::scalar("p", "Pa");
    // The null info refuses every value set after the first, yet the 5 nodes and the first set
    // remain, and the ghost count stays -1.
    EXPECT_EQ(mesh.nodeData().addNodes(&mesh, 5, 0, {&pressure, nullptr}), -1);
    EXPECT_EQ(mesh.numNodes(), 5);
    EXPECT_EQ(mesh.nodeValueSets().size(), 1);
    EXPECT_EQ(mesh.numGhostNodes(), -1);
    // A later call with an empty info list sizes the mesh anew, to 4 nodes.
    EXPECT_EQ(mesh.nodeData().addNodes(&mesh, 4, 0, {}), 0);  // sized anew
    EXPECT_EQ(mesh.numNodes(), 4);
    EXPECT_EQ(mesh.nodeData().addNodes(&mesh, -1, 0, {}), -1);
}

TEST(OmMeshData, LaterNodesKeepTheCells)
{
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, square));
    // Nodes added after loading get indices 4 and 5 and leave the existing face and node 3's cell
    // untouched.
    EXPECT_EQ(mesh.addNodes(2), 4);
    EXPECT_EQ(mesh.om().n_faces(), 1u);
    EXPECT_EQ(mesh.nodeCellsValence(3), 1);
    int cell[] = {1, KvTri3, 0, 1, 4, 2};
    // addCells reports 1, and the new cell becomes cell 0's neighbour across edge 1.
    EXPECT_EQ(mesh.addCells(cell), 1);
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(0), 1), mesh.cell(1));
}

TEST(OmMeshData, ClearKeepsTheSlotAndReleaseLeavesNothingToReach)
{
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, square));
    const quint8 id = OpenMesh3D::meshId(&mesh);
    // clear() empties the nodes and cells, but the grid keeps its slot, so it can load again.
    mesh.clear();
    EXPECT_EQ(mesh.numNodes(), 0);
    EXPECT_EQ(mesh.numCells(), 0);
    EXPECT_EQ(OpenMesh3D::meshId(&mesh), id);
    ASSERT_TRUE(mesh.load(env, square));

    KvCell* cell = mesh.cell(0);
    // releaseMemory frees the half-edge mesh and its slot; after that, the grid and the cell
    // pointer taken earlier must answer every query with an empty result, 0, -1 or null.
    mesh.nodeData().releaseMemory();
    EXPECT_EQ(OpenMesh3D::mesh(id), nullptr);
    EXPECT_EQ(mesh.numNodes(), 0);
    EXPECT_EQ(mesh.addNodes(2), -1);
    mesh.nodeData().clear(&mesh);
    EXPECT_TRUE(mesh.nodeCellsBall(0).isEmpty());
    EXPECT_TRUE(mesh.nodeNodesBall(0).isEmpty());
    EXPECT_EQ(mesh.nodeNodesValence(0), 0);
    EXPECT_EQ(mesh.adjacentCell(cell, 0), nullptr);
    // The cell falls back to defaults: id 0 and active.
    EXPECT_EQ(cell->id(), 0);
    EXPECT_TRUE(cell->isActive());
    EXPECT_EQ(cell->node(0), -1);
    const int nodes[] = {0, 1, 2, 3};
    EXPECT_FALSE(cell->setNodes(nodes, &mesh));
    std::unique_ptr<KvValueAccessor> coords(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    ASSERT_NE(coords, nullptr);
    EXPECT_EQ(coords->size(), 0);
    EXPECT_EQ(coords->valueAt(0), nullptr);
    // Without a half-edge mesh the grid cannot load again.
    EXPECT_FALSE(mesh.load(env, square));
}

TEST(OmMeshData, CellsOfAReleasedMeshNeverReachTheNextMeshInItsSlot)
{
    LuaEnv env;
    auto a = std::make_unique<CellGrid>();
    ASSERT_TRUE(a->load(env, "mesh = { nodes = {{0,0},{1,0},{1,1},{0,1},{0.5,0},{1,0.5},{0.5,1},{0,0.5}},"
                             " cells = {{type = 5, nodes = {1,2,3,4,5,6,7,8}}} }"));
    KvCell* stale = a->cell(0);
    const quint8 slot = OpenMesh3D::meshId(a.get());
    // Releasing frees a's slot, while a and its cell stay alive.
    a->nodeData().releaseMemory();

    CellGrid b;
    // b takes the same slot, which is the mesh that the stale cell must not reach.
    ASSERT_EQ(OpenMesh3D::meshId(&b), slot);
    ASSERT_TRUE(b.load(env, "mesh = { nodes = {{0,0},{1,0},{2,0},{0,1},{1,1},{2,1},{3,0},{3,1}},"
                            " cells = {{type = 4, nodes = {7,8,6,3, 1,2,5,4, 2,3,6,5}}} }"));
    const KvCell* middle = b.adjacentCell(b.cell(1), 1);
    ASSERT_EQ(middle, b.cell(2));

    // The stale cell reads no nodes, attaches nowhere, and its flag change touches nothing in b.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(stale->node(i), -1) << i;
    const int nodes[] = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(stale->setNodes(nodes, a.get()));
    stale->setActive(false, a.get());
    EXPECT_EQ(b.cell(0)->node(0), 6);
    EXPECT_TRUE(b.nodeCellsBall(6).contains(b.cell(0)));

    // Destroying a afterwards leaves b's faces, adjacency and node links unchanged.
    a.reset();
    EXPECT_EQ(b.om().n_faces(), 3u);
    EXPECT_EQ(b.adjacentCell(b.cell(1), 1), middle);
    EXPECT_EQ(b.nodeCellsValence(6), 1);
    EXPECT_EQ(b.cell(0)->node(0), 6);
}
