#pragma once

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include <QtGlobal>

class KvMesh;

// Points of three doubles; every half-edge knows its face, target vertex, next and previous
// half-edge. Status flags are requested where faces are deleted.
struct Traits3D : OpenMesh::DefaultTraits
{
    typedef OpenMesh::Vec3d Point;
    typedef OpenMesh::Vec3d Normal;
    VertexAttributes(0);
    HalfedgeAttributes(OpenMesh::Attributes::PrevHalfedge);
    EdgeAttributes(0);
    FaceAttributes(0);
};

// The half-edge mesh of one facetGrid mesh: its regular nodes are the vertices (node n is vertex
// n), its cells the faces. Each face carries the root cell id word of its cell (the id in bits 0
// to 30, the active flag in bit 31); each vertex the half-edge of the face it hangs off when it is
// a cell's extra node (-1: none or a corner; h >= 0: on the edge of half-edge h; -h - 10: inside
// the face of half-edge h).
//
// A process-wide registry of 8 slots lets cells find the half-edge mesh of their mesh from a
// one-byte id. A mesh constructed while every slot is taken stays unregistered (id numSlots).
// Each time a slot is taken its generation grows; the key of a registered mesh (slot and
// generation) finds that mesh only, never a later one in the same slot.
class OpenMesh3D : public OpenMesh::PolyMesh_ArrayKernelT<Traits3D>
{
public:
    static constexpr quint8 numSlots = 8;

    // An empty mesh in the lowest free slot, owned by owner.
    explicit OpenMesh3D(KvMesh* owner);
    // A copy holds no slot: it keeps the original's id but frees nothing.
    OpenMesh3D(const OpenMesh3D& other);
    // Copies the vertices, edges, faces and properties; the id and the slot stay this mesh's.
    OpenMesh3D& operator=(const OpenMesh3D& other);
    // Frees the slot when it holds this mesh.
    ~OpenMesh3D() override;

    // The mesh of a slot; null for a free slot or an id of numSlots or more.
    static OpenMesh3D* mesh(quint8 id);
    // The slot of the mesh that owner owns, or numSlots when it owns none.
    static quint8 meshId(const KvMesh* owner);
    // The key of the mesh that owner owns, or numSlots when it owns none; the mesh of a key, null
    // once that mesh has left its slot.
    static quint32 meshKey(const KvMesh* owner);
    static OpenMesh3D* meshOfKey(quint32 key);

    quint8 id() const { return _id; }
    bool isRegistered() const { return _id < numSlots && _omList[_id] == this; }

    int rootCellId(FaceHandle face) const { return property(_rootCellIdProp, face); }
    void setRootCellId(FaceHandle face, int word) { property(_rootCellIdProp, face) = word; }
    HalfedgeHandle extraNodeHEH(VertexHandle vertex) const { return property(_extraNodeHEHProp, vertex); }
    void setExtraNodeHEH(VertexHandle vertex, HalfedgeHandle halfedge)
    {
        property(_extraNodeHEHProp, vertex) = halfedge;
    }

    // Host numbers to handles: the vertex of a node index and the face of a face index, invalid
    // outside the mesh; a face that was deleted counts as none.
    VertexHandle nodeVertex(int node) const { return vertex_handle(unsigned(node)); }
    FaceHandle liveFace(int face) const;

private:
    quint8 _id = numSlots;
    quint32 _generation = 0;
    OpenMesh::FPropHandleT<int> _rootCellIdProp;
    OpenMesh::VPropHandleT<HalfedgeHandle> _extraNodeHEHProp;

    static OpenMesh3D* _omList[numSlots];
    static const KvMesh* _meshList[numSlots];
    static quint32 _generations[numSlots];
};
