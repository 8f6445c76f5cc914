#include "KvpOmFaceCheck.h"

#include "KvpIndexBits.h"

#include <algorithm>

namespace {
using VertexHandle = OpenMesh3D::VertexHandle;
using HalfedgeHandle = OpenMesh3D::HalfedgeHandle;
using FaceHandle = OpenMesh3D::FaceHandle;
using Corners = KvpOmCorners;

// The new face: its corners and, per edge i (corner i to corner i + 1), the half-edge of the mesh
// that runs that way, invalid where no edge joins the two corners yet.
struct NewFace
{
    const Corners& corners;
    QVarLengthArray<HalfedgeHandle, 4> halfedges;
};

QString nodeNumber(VertexHandle vertex)
{
    return QString::number(vertex.idx() + 1);
}

QString cellNumber(const OpenMesh3D& om, FaceHandle face)
{
    return QString::number(kvpUnmarked(om.rootCellId(face)) + 1);
}

// The half-edge from one vertex to another; invalid when no edge joins them. A loop over the
// outgoing half-edges, inlined here: the library's own search checks every handle it touches.
HalfedgeHandle halfedgeBetween(const OpenMesh3D& om, VertexHandle from, VertexHandle to)
{
    if (om.is_isolated(from) || om.is_isolated(to))
        return HalfedgeHandle();
    for (HalfedgeHandle halfedge : om.voh_range(from))
        if (om.to_vertex_handle(halfedge) == to)
            return halfedge;
    return HalfedgeHandle();
}

bool sameCorners(const OpenMesh3D& om, FaceHandle face, const Corners& corners)
{
    if (!face.is_valid())
        return false;
    int count = 0;
    for (VertexHandle vertex : om.fv_range(face))
        if (++count > corners.size() || !corners.contains(vertex))
            return false;
    return count == corners.size();
}

QString repeatedCorner(const OpenMesh3D&, const NewFace& face)
{
    const Corners& corners = face.corners;
    for (auto it = corners.begin(); it != corners.end(); ++it)
        if (std::find(it + 1, corners.end(), *it) != corners.end())
            return QStringLiteral("node %1 is repeated among its corners").arg(nodeNumber(*it));
    return QString();
}

QString sameCornersAs(const OpenMesh3D& om, FaceHandle face)
{
    return QStringLiteral("it has the same corners as cell %1").arg(cellNumber(om, face));
}

// A face of the same corners. None while a corner has no edge yet, as when cells are added in
// sweeps. A triangle or quadrilateral on the same corners shares an edge with the new face,
// whatever their order, so the faces beside its existing edges are enough; a larger face is
// looked for around the first corner.
QString duplicateFace(const OpenMesh3D& om, const NewFace& face)
{
    for (VertexHandle vertex : face.corners)
        if (om.is_isolated(vertex))
            return QString();
    if (face.corners.size() > 4) {
        for (FaceHandle other : om.vf_range(face.corners.front()))
            if (sameCorners(om, other, face.corners))
                return sameCornersAs(om, other);
        return QString();
    }
    for (HalfedgeHandle halfedge : face.halfedges) {
        if (!halfedge.is_valid())
            continue;
        for (FaceHandle other : {om.face_handle(halfedge), om.face_handle(om.opposite_halfedge_handle(halfedge))})
            if (sameCorners(om, other, face.corners))
                return sameCornersAs(om, other);
    }
    return QString();
}

// An edge of the new face whose half-edge in the face's direction already has a face.
QString takenEdge(const OpenMesh3D& om, const NewFace& face)
{
    const Corners& corners = face.corners;
    for (int i = 0; i < corners.size(); ++i) {
        const HalfedgeHandle halfedge = face.halfedges[i];
        if (!halfedge.is_valid() || om.is_boundary(halfedge))
            continue;
        const QString edge = QStringLiteral("the edge from node %1 to node %2")
                                 .arg(nodeNumber(corners[i]), nodeNumber(corners[(i + 1) % corners.size()]));
        if (!om.is_boundary(om.opposite_halfedge_handle(halfedge)))
            return edge + QStringLiteral(" already has two cells");
        return edge + QStringLiteral(" runs the same way in cell %1: the two cells are not oriented alike")
                          .arg(cellNumber(om, om.face_handle(halfedge)));
    }
    return QString();
}

QString surroundedCorner(const OpenMesh3D& om, const NewFace& face)
{
    for (VertexHandle vertex : face.corners)
        if (!om.is_boundary(vertex))
            return QStringLiteral("node %1 is already surrounded by cells").arg(nodeNumber(vertex));
    return QString();
}
}

QString kvpOmFaceProblem(const OpenMesh3D& om, const Corners& corners)
{
    NewFace face{corners, {}};
    if (QString problem = repeatedCorner(om, face); !problem.isEmpty())
        return problem;
    for (int i = 0; i < corners.size(); ++i)
        face.halfedges.append(halfedgeBetween(om, corners[i], corners[(i + 1) % corners.size()]));
    for (QString (*check)(const OpenMesh3D&, const NewFace&) : {duplicateFace, takenEdge, surroundedCorner}) {
        const QString problem = check(om, face);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}
