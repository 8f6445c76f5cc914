#pragma once

#include "KvpIndexBits.h"
#include "KvpOmCellData.h"
#include "OpenMesh3D.h"

#include <QList>

// The topology layer over a facetGrid mesh B: the cell across an edge, and the cells and nodes
// around a node, walked on the half-edge mesh. Node n is vertex n; a face leads to its cell
// through its root cell id word. Rotations around a vertex run clockwise (OpenMesh's order) from
// the vertex's outgoing half-edge, which on the boundary is the one without a face; extra nodes
// (not corners) are isolated vertices that lead to their cells through their extra-node half-edge.
// A node that is not a regular node, a cell of another mesh and a cell without face find nothing.
template <class B>
class KvpOmFacetGridBase : public B
{
    using FaceHandle = OpenMesh3D::FaceHandle;
    using HalfedgeHandle = OpenMesh3D::HalfedgeHandle;
    using VertexHandle = OpenMesh3D::VertexHandle;

public:
    using B::B;

    // "stateDump": false; "topology": true; any other name as the mesh answers.
    bool hasCapability(const QString& name) const override
    {
        if (name == QLatin1String("stateDump"))
            return false;
        return name == QLatin1String("topology") || B::hasCapability(name);
    }

    // The cell across edge i (from corner i to corner i + 1, i taken modulo the corner count);
    // null on the boundary.
    KvCell* adjacentCell(KvCell* cell, int i) override
    {
        const FaceHandle face = adjacentCellHandle(faceOf(cell), i);
        return face.is_valid() ? fh2KvCell(face) : nullptr;
    }

    const KvCell* adjacentCell(const KvCell* cell, int i) const override
    {
        const FaceHandle face = adjacentCellHandle(faceOf(cell), i);
        return face.is_valid() ? this->_cellData.cell(cellIdOf(face)) : nullptr;
    }

    // The nodes joined to a node by a cell edge, in rotation order; on the boundary the first is
    // the far end of the boundary edge that leaves the node. None for an extra node.
    QList<int> nodeNodesBall(int node) const override
    {
        QList<int> nodes;
        const VertexHandle vertex = vertexOf(node);
        if (vertex.is_valid())
            for (VertexHandle neighbour : om()->vv_cw_range(vertex))
                nodes.append(neighbour.idx());
        return nodes;
    }

    // The number of those nodes; on the boundary one more than the cells around the node.
    int nodeNodesValence(int node) const override
    {
        const VertexHandle vertex = vertexOf(node);
        return vertex.is_valid() ? int(om()->valence(vertex)) : 0;
    }

    // The cells that hold a node: for a corner in rotation order, on the boundary from the cell
    // after the boundary edge that leaves the node; for a node on an edge the cell on the side of
    // its recorded half-edge first (one cell on the boundary); for a node inside a cell that cell.
    QList<KvCell*> nodeCellsBall(int node) override
    {
        QList<KvCell*> cells;
        forEachCellFace(node, [&](FaceHandle face) { cells.append(fh2KvCell(face)); });
        return cells;
    }

    QList<const KvCell*> nodeCellsBall(int node) const override
    {
        QList<const KvCell*> cells;
        for (KvCell* cell : const_cast<KvpOmFacetGridBase*>(this)->nodeCellsBall(node))
            cells.append(cell);
        return cells;
    }

    // The number of those cells.
    int nodeCellsValence(int node) const override
    {
        int count = 0;
        forEachCellFace(node, [&count](FaceHandle) { ++count; });
        return count;
    }

    // The id of a root cell id word: bit 31 (the active flag) cleared.
    virtual int clearIdExtraBits(int id) const { return kvpUnmarked(id); }

private:
    OpenMesh3D* om() const { return this->_nodeData.om(); }

    VertexHandle vertexOf(int node) const { return om() ? om()->nodeVertex(node) : VertexHandle(); }

    int cellIdOf(FaceHandle face) const { return clearIdExtraBits(om()->rootCellId(face)); }

    KvCell* fh2KvCell(FaceHandle face) { return this->_cellData.cell(cellIdOf(face)); }

    // The face of a cell of this mesh, attached to it; invalid for any other cell. The faces of a
    // mesh follow the order of its cells unless a cell moved: a face of the cell's index that
    // carries its id is its face, else the cell's own record tells.
    FaceHandle faceOf(const KvCell* cell) const
    {
        if (!cell || !om())
            return FaceHandle();
        const int id = cell->id();
        if (this->_cellData.cell(id) != cell)
            return FaceHandle();
        FaceHandle face = om()->liveFace(id);
        if (face.is_valid() && cellIdOf(face) == id)
            return face;
        const auto* data = dynamic_cast<const KvpOmCellData*>(cell);
        face = data ? om()->liveFace(data->faceIndex()) : FaceHandle();
        return face.is_valid() && cellIdOf(face) == id ? face : FaceHandle();
    }

    // The face across edge i of a face; invalid on the boundary, for an invalid face or i < 0.
    FaceHandle adjacentCellHandle(FaceHandle face, int i) const
    {
        if (!face.is_valid() || i < 0)
            return FaceHandle();
        const OpenMesh3D& mesh = *om();
        const HalfedgeHandle first = mesh.halfedge_handle(face);
        int corners = 1;
        for (HalfedgeHandle h = mesh.next_halfedge_handle(first); h != first; h = mesh.next_halfedge_handle(h))
            ++corners;
        HalfedgeHandle halfedge = first;
        for (int step = (i + 1) % corners; step > 0; --step)
            halfedge = mesh.next_halfedge_handle(halfedge);
        return mesh.face_handle(mesh.opposite_halfedge_handle(halfedge));
    }

    // Visits the faces of the cells that hold a node: the faces around a corner in rotation
    // order, else the faces that an extra node's half-edge leads to.
    template <class Visit>
    void forEachCellFace(int node, Visit visit) const
    {
        const VertexHandle vertex = vertexOf(node);
        if (!vertex.is_valid())
            return;
        bool corner = false;
        for (FaceHandle face : om()->vf_cw_range(vertex)) {
            visit(face);
            corner = true;
        }
        const HalfedgeHandle record = om()->extraNodeHEH(vertex);
        if (corner || record.idx() == -1)
            return;
        if (record.idx() >= 0) {
            visitFace(record, visit);
            visitFace(om()->opposite_halfedge_handle(record), visit);
        } else {
            visitFace(HalfedgeHandle(-record.idx() - 10), visit);
        }
    }

    // Visits the face of a half-edge of the mesh, if it has one.
    template <class Visit>
    void visitFace(HalfedgeHandle halfedge, Visit& visit) const
    {
        if (unsigned(halfedge.idx()) >= om()->n_halfedges())
            return;
        const FaceHandle face = om()->face_handle(halfedge);
        if (face.is_valid())
            visit(face);
    }
};
