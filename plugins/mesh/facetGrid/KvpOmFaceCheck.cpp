#include "KvpOmFaceCheck.h"

#include "KvpIndexBits.h"

#include <algorithm>

namespace {
using VertexHandle = OpenMesh3D::VertexHandle;
using FaceHandle = OpenMesh3D::FaceHandle;
using Corners = KvpOmCorners;

QString nodeNumber(VertexHandle vertex)
{
    return QString::number(vertex.idx() + 1);
}

QString cellNumber(const OpenMesh3D& om, FaceHandle face)
{
    return QString::number(kvpUnmarked(om.rootCellId(face)) + 1);
}

bool sameCorners(const OpenMesh3D& om, FaceHandle face, const Corners& corners)
{
    int count = 0;
    for (VertexHandle vertex : om.fv_range(face))
        if (++count > corners.size() || !corners.contains(vertex))
            return false;
    return count == corners.size();
}

QString repeatedCorner(const OpenMesh3D&, const Corners& corners)
{
    for (auto it = corners.begin(); it != corners.end(); ++it)
        if (std::find(it + 1, corners.end(), *it) != corners.end())
            return QStringLiteral("node %1 is repeated among its corners").arg(nodeNumber(*it));
    return QString();
}

QString duplicateFace(const OpenMesh3D& om, const Corners& corners)
{
    for (FaceHandle face : om.vf_range(corners.front()))
        if (sameCorners(om, face, corners))
            return QStringLiteral("it has the same corners as cell %1").arg(cellNumber(om, face));
    return QString();
}

// An edge of the new face whose half-edge in the face's direction already has a face.
QString takenEdge(const OpenMesh3D& om, const Corners& corners)
{
    for (int i = 0; i < corners.size(); ++i) {
        const VertexHandle from = corners[i], to = corners[(i + 1) % corners.size()];
        const OpenMesh3D::HalfedgeHandle halfedge = om.find_halfedge(from, to);
        if (!halfedge.is_valid() || om.is_boundary(halfedge))
            continue;
        const QString edge = QStringLiteral("the edge from node %1 to node %2").arg(nodeNumber(from), nodeNumber(to));
        if (!om.is_boundary(om.opposite_halfedge_handle(halfedge)))
            return edge + QStringLiteral(" already has two cells");
        return edge + QStringLiteral(" runs the same way in cell %1: the two cells are not oriented alike")
                          .arg(cellNumber(om, om.face_handle(halfedge)));
    }
    return QString();
}

QString surroundedCorner(const OpenMesh3D& om, const Corners& corners)
{
    for (VertexHandle vertex : corners)
        if (!om.is_boundary(vertex))
            return QStringLiteral("node %1 is already surrounded by cells").arg(nodeNumber(vertex));
    return QString();
}
}

QString kvpOmFaceProblem(const OpenMesh3D& om, const Corners& corners)
{
    for (QString (*check)(const OpenMesh3D&, const Corners&) : {repeatedCorner, duplicateFace, takenEdge, surroundedCorner}) {
        const QString problem = check(om, corners);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}
