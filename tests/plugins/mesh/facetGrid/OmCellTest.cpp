// facetGrid cells: allocators, faces, ids, extra nodes, ghost nodes.
#include "FacetGridTestSupport.h"
#include "KvCellGeometry.h"
#include "KvHElement.h"
#include "KvpIndexBits.h"
#include "KvLuaCell.h"
#include "KvpOmCellAllocators.h"
#include "KvpOmCellBase.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {
using Cell = std::unique_ptr<KvCell>;
// A one-element properties array that makeCell passes to every allocator call.
int noProperties[1];

// makeCell wraps one allocator call, with nullptr as the fourth argument and the shared properties
// array, so a null result means the allocator refused that type, order or id.
Cell makeCell(KvCellAllocator allocator, KvCellType type, int id, int order = 0)
{
    return Cell(allocator(type, order, id, nullptr, noProperties));
}

void setId(const Cell& cell, int id)
{
    // setId is reached through the KvpOmCellBase instantiation for KvQuad4 with 4 nodes, so the
    // cell must have been made as that type; on any other type the reference dynamic_cast throws
    // std::bad_cast.
    dynamic_cast<KvpOmCellBase<KvCell, KvLuaCell, KvQuad4, 4>&>(*cell).setId(id);
}

const KvpOmCellData& faceData(const Cell& cell)
{
    // Every om cell must also be a KvpOmCellData; if it is not, the reference cast throws
    // std::bad_cast.
    return dynamic_cast<const KvpOmCellData&>(*cell);
}

// A cell mesh of n nodes without cells.
struct Nodes : CellGrid
{
    explicit Nodes(int n) { addNodes(n); }
    // The half-edge handle the mesh stores for a node as an extra node: corners keep -1, and a
    // node inside a face gets -h - 10.
    OpenMesh3D::HalfedgeHandle record(int node) { return om().extraNodeHEH(om().vertex_handle(unsigned(node))); }
    // The half-edge from node a to node b.
    OpenMesh3D::HalfedgeHandle halfedge(int a, int b)
    {
        // OpenMesh returns an invalid handle (idx -1) when no half-edge runs from a to b.
        return om().find_halfedge(om().vertex_handle(unsigned(a)), om().vertex_handle(unsigned(b)));
    }
};
}

TEST(OmCellAllocators, MakeTheTypesOfTheirTable)
{
    // All four plain allocators must agree on which types they build; hierarchical types belong to
    // omHElementAllocator.
    const KvCellAllocator regular[] = {&omCellAllocator, &omElementAllocator, &omGhostCellAllocator,
                                       &omGhostElementAllocator};
    // The loop runs one step past each end of the enum, to -1 and KvNumCellTypes, so out-of-range
    // types are also checked to give null.
    for (int type = -1; type <= KvNumCellTypes; ++type)
        for (KvCellAllocator allocator : regular) {
            const Cell cell = makeCell(allocator, KvCellType(type), 12);
            const int n = kvpCellNumNodes(type);
            // Null is expected for types with no node count, and for KvHQuad4 and every type after
            // it in the enum.
            if (n < 0 || type >= KvHQuad4) {
                EXPECT_EQ(cell, nullptr) << type;
                continue;
            }
            ASSERT_NE(cell, nullptr) << type;
            EXPECT_EQ(cell->type(), type);
            EXPECT_EQ(cell->numNodes(), n);
            EXPECT_EQ(cell->numGhostNodes(), 0);
            // Only the two element allocators return KvElement objects; the plain and ghost cell
            // allocators do not.
            EXPECT_EQ(dynamic_cast<KvElement*>(cell.get()) != nullptr,
                      allocator == &omElementAllocator || allocator == &omGhostElementAllocator);
            // An unattached cell encodes its id in the face index as -(id + 2): id 12 gives -14.
            EXPECT_EQ(faceData(cell).faceIndex(), -14);
        }
    // Ids are range-checked: -1 and INT_MAX are refused, while kvpMaxCellId itself is accepted.
    EXPECT_EQ(makeCell(&omCellAllocator, KvTri3, -1), nullptr);
    EXPECT_EQ(makeCell(&omCellAllocator, KvTri3, 0x7fffffff), nullptr);
    EXPECT_NE(makeCell(&omCellAllocator, KvTri3, kvpMaxCellId), nullptr);
}

TEST(OmCellAllocators, HierarchicalElementsFollowTheirOrderSet)
{
    // The order table is static and is edited below; saved is constructed before any edit.
    SavedOrderSets saved;
    // Order 1 is given P = 2 and Q = 3, and the element made with order 1 reads these values.
    KvpCellMeshData::_hTable[1] = {2, 3};
    const Cell element = makeCell(&omHElementAllocator, KvHHex8, 0, 1);
    ASSERT_NE(element, nullptr);
    const auto* h = dynamic_cast<const KvHElement*>(element.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(element->numNodes(), 8);
    EXPECT_EQ(h->hP(), 2);
    EXPECT_EQ(h->hQ(), 3);
    // hP() reads the table on every call rather than keeping a value from construction, so editing
    // entry 1 afterwards changes it from 2 to 4.
    KvpCellMeshData::_hTable[1] = {4, 1};
    EXPECT_EQ(h->hP(), 4);
    // Three cases are each refused: order 3, a non-hierarchical type through the hierarchical
    // allocator, and a hierarchical type through the plain allocator.
    EXPECT_EQ(makeCell(&omHElementAllocator, KvHHex8, 0, 3), nullptr);
    EXPECT_EQ(makeCell(&omHElementAllocator, KvTri6, 0, 0), nullptr);
    EXPECT_EQ(makeCell(&omCellAllocator, KvHQuad4, 0), nullptr);
}

TEST(OmCell, CornersFormTheFaceAndExtraNodesRecordTheirHalfedge)
{
    // Per extra node the half-edge it records, from corner a to corner b, and whether the node
    // lies inside the face (recorded as -h - 10); the host geometry says which edge holds which.
    struct Record
    {
        int a, b;
        bool inside;
    };
    const struct
    {
        KvCellType type;
        std::vector<Record> extraNodes;
    } cases[] = {
        {KvTri6, {{0, 1, false}, {1, 2, false}, {2, 0, false}}},
        {KvQuad8, {{0, 1, false}, {1, 2, false}, {2, 3, false}, {3, 0, false}}},
        {KvQuad9, {{0, 1, false}, {1, 2, false}, {2, 3, false}, {3, 0, false}, {0, 1, true}}},
        {KvInterface6, {{3, 0, false}, {1, 2, false}}},
        {KvInterface6Q, {{0, 1, false}, {2, 3, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KvCellGeometry(c.type).name());
        // Corners are the nodes that are not listed as extra: Quad9 has 9 nodes and 5 extra nodes,
        // which leaves 4 corners.
        const int n = kvpCellNumNodes(c.type), corners = n - int(c.extraNodes.size());
        Nodes mesh(n);
        const Cell cell = makeCell(&omCellAllocator, c.type, 0);
        std::vector<int> nodes(static_cast<size_t>(n));
        std::iota(nodes.begin(), nodes.end(), 0);
        // The node ids are 0..n-1 in order, so node i of the cell is mesh node i.
        ASSERT_TRUE(cell->setNodes(nodes.data(), &mesh));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(cell->node(i), i);
        // Node indices out of range on either side return -1 rather than failing.
        EXPECT_EQ(cell->node(n), -1);
        EXPECT_EQ(cell->node(-1), -1);
        for (int corner = 0; corner < corners; ++corner)
            EXPECT_EQ(mesh.record(corner).idx(), -1);
        for (size_t j = 0; j < c.extraNodes.size(); ++j) {
            const Record& r = c.extraNodes[j];
            const int h = mesh.halfedge(r.a, r.b).idx();
            // Because h is never negative, -h - 10 is at most -10, so an inside node never
            // collides with an edge index or with -1: h = 0 gives -10.
            EXPECT_EQ(mesh.record(corners + int(j)).idx(), r.inside ? -h - 10 : h) << "extra node " << j;
        }
    }
}

TEST(OmCell, IdAndFlagLiveInTheCellUntilAttachedAndSurviveAFailedAttach)
{
    Nodes mesh(6);
    const Cell cell = makeCell(&omCellAllocator, KvQuad4, 5);
    // With id 5 the unattached face index is -7, following the -(id + 2) form.
    EXPECT_EQ(faceData(cell).faceIndex(), -7);
    EXPECT_EQ(cell->id(), 5);
    EXPECT_TRUE(cell->isActive());
    // While the cell has no face, it holds the inactive flag and the new id itself.
    cell->setActive(false, nullptr);
    setId(cell, 9);
    EXPECT_EQ(cell->id(), 9);
    EXPECT_FALSE(cell->isActive());

    // A six-node mesh has nodes 0..5, so node 6 does not exist and the attach must fail.
    const int outside[] = {0, 1, 2, 6};
    EXPECT_FALSE(cell->setNodes(outside, &mesh));
    // After a failed attach the face index is -1 rather than the -(id + 2) form, yet id 9 and the
    // inactive flag still read back.
    EXPECT_EQ(faceData(cell).faceIndex(), -1);
    EXPECT_EQ(mesh.om().n_faces(), 0u);
    EXPECT_EQ(cell->id(), 9);
    EXPECT_FALSE(cell->isActive());

    const int nodes[] = {0, 1, 2, 3};
    ASSERT_TRUE(cell->setNodes(nodes, &mesh));
    // Attaching copies the cell's id into the face's root cell id on the mesh.
    const OpenMesh3D::FaceHandle face = mesh.om().face_handle(0);
    EXPECT_EQ(mesh.om().rootCellId(face), 9);
    cell->setActive(true, nullptr);
    // Activating sets the top bit of the stored root id, so 9 becomes 0x80000009.
    EXPECT_EQ(unsigned(mesh.om().rootCellId(face)), 0x80000009u);
    // An id above kvpMaxCellId is ignored, and the id stays 9.
    setId(cell, kvpMaxCellId + 1);
    EXPECT_EQ(cell->id(), 9);
}

TEST(OmCell, ReattachingMovesTheCellToANewFace)
{
    Nodes mesh(6);
    const Cell cell = makeCell(&omCellAllocator, KvQuad4, 3);
    const int first[] = {0, 1, 2, 3}, second[] = {1, 4, 5, 2};
    ASSERT_TRUE(cell->setNodes(first, &mesh));
    cell->setActive(false, nullptr);
    // With nullptr as the mesh, the cell re-attaches to the mesh it is already on.
    ASSERT_TRUE(cell->setNodes(second, nullptr));
    EXPECT_EQ(mesh.om().n_faces(), 2u);
    // The new face is appended as index 1, and the old face 0 is only marked deleted, so n_faces
    // still counts 2.
    EXPECT_EQ(faceData(cell).faceIndex(), 1);
    EXPECT_TRUE(mesh.om().status(mesh.om().face_handle(0)).deleted());
    EXPECT_EQ(cell->id(), 3);
    EXPECT_FALSE(cell->isActive());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cell->node(i), second[i]);

    // A failed re-attach leaves the cell without face, with its id and flag.
    const int repeated[] = {0, 1, 1, 2};
    // Node 1 is repeated, which makes a degenerate face, so the attach is refused.
    EXPECT_FALSE(cell->setNodes(repeated, nullptr));
    EXPECT_EQ(faceData(cell).faceIndex(), -1);
    EXPECT_EQ(cell->id(), 3);
    EXPECT_FALSE(cell->isActive());
    // Node 4 was only in the face that was just dropped, so its valence goes back to 0.
    EXPECT_EQ(mesh.nodeCellsValence(4), 0);
}

TEST(OmCell, ActiveChangesReachTheMeshOnce)
{
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, "mesh = { nodes = {{0,0},{1,0},{0,1}}, cells = {{type = 7, nodes = {1,2,3}}} }"));
    KvCell* cell = mesh.cell(0);
    // Setting the same flag twice must change the mesh's active counts only once, leaving 0 rather
    // than -1.
    cell->setActive(false, &mesh);
    cell->setActive(false, &mesh);
    EXPECT_EQ(mesh.numActiveCells(), 0);
    EXPECT_EQ(mesh.numActiveCellTypes()[KvTri3], 0);
    // An inactive cell with id 0 stores a bare 0 as its root id, with no flag bit.
    EXPECT_EQ(unsigned(mesh.om().rootCellId(mesh.om().face_handle(0))), 0u);
    cell->setActive(true, &mesh);
    EXPECT_EQ(mesh.numActiveCells(), 1);
}

TEST(OmCell, ACellThatGoesTakesItsFace)
{
    LuaEnv env;
    CellGrid mesh;
    ASSERT_TRUE(mesh.load(env, "mesh = { nodes = {{0,0},{1,0},{1,1},{0,1},{2,0}}, cells = {{type = 7, nodes = {1,2,3}}} }"));
    Cell stray = makeCell(&omCellAllocator, KvTri3, 7);
    const int nodes[] = {1, 4, 2};
    // The stray cell shares the edge between nodes 1 and 2 with the loaded cell 0.
    ASSERT_TRUE(stray->setNodes(nodes, &mesh));
    EXPECT_EQ(mesh.nodeCellsValence(4), 1);
    // Destroying the cell removes its face, so node 4 loses its only cell and cell 0 no longer has
    // a neighbour across its edge 1.
    stray.reset();
    EXPECT_EQ(mesh.nodeCellsValence(4), 0);
    EXPECT_EQ(mesh.nodeCellsBall(1), QList<KvCell*>({mesh.cell(0)}));
    EXPECT_EQ(mesh.adjacentCell(mesh.cell(0), 1), nullptr);
}

TEST(OmGhostCell, GhostNodesFollowTheRegularNodes)
{
    LuaEnv env;
    ElementGrid mesh;
    // The mesh has ten ghost nodes with indices 0..9, so index 10 below is out of range.
    ASSERT_TRUE(mesh.load(env, "mesh = { useGhostNodes = true, nodes = {{0,0},{1,0},{1,1},{0,1}},"
                               " ghostNodes = {{0,0},{1,0},{2,0},{3,0},{4,0},{5,0},{6,0},{7,0},{8,0},{9,0}},"
                               " cells = {{type = 4, nodes = {1,2,3,4}}} }"));
    KvCell* cell = mesh.cell(0);
    // Ghost nodes go after the four regular nodes: this one lands in slot 4 and is stored as
    // kvpMarked(3, true).
    EXPECT_EQ(cell->addGhostNode(3, &mesh), 4);
    EXPECT_EQ(cell->node(4), kvpMarked(3, true));
    EXPECT_EQ(cell->addGhostNode(10, &mesh), -1);
    // An index that is already marked is accepted as it is and lands in slot 5.
    EXPECT_EQ(cell->addGhostNode(kvpMarked(5, true), &mesh), 5);
    // The mesh's maxima follow the largest ghost count seen: 2 ghost nodes plus 4 regular nodes
    // gives 6.
    EXPECT_EQ(mesh.maxNumCellGhostNodes(), 2);
    EXPECT_EQ(mesh.maxTotalNumCellNodes(), 6);
    for (int g = 0; g < 3; ++g)
        cell->addGhostNode(g, &mesh);
    EXPECT_EQ(cell->numGhostNodes(), 5);
    // Removing slot 4 shifts the later ghost node down into it.
    cell->removeGhostNode(4);
    EXPECT_EQ(cell->node(4), kvpMarked(5, true));
    const int replacement[] = {7, 8};
    // The ghost list becomes exactly the two given indices, so slot 5 holds 8 and slot 6 lies past
    // the end.
    cell->replaceGhostNodes(replacement, 2);
    EXPECT_EQ(cell->node(5), 8);
    EXPECT_EQ(cell->node(6), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cell->node(i), i);
}
