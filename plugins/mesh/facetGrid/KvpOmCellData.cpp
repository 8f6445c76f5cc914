/*
 * Ties each facetGrid cell to one face of the half-edge mesh registered for its cell mesh. attach
 * checks the cell's nodes, builds the face from its corners, writes the cell's id word into it and
 * marks the extra nodes' vertices with half-edges of that face; detach and a later attach delete
 * the face again. Every lookup goes through ownFace, so calls on a cell whose face or mesh has
 * gone do nothing or answer -1.
 */
#include "KvpOmCellData.h"

#include "KvCellMesh.h"
#include "KvpIndexBits.h"
#include "KvpOmCellOutline.h"
#include "KvpOmFaceCheck.h"

#include <algorithm>

namespace {
using FaceHandle = OpenMesh3D::FaceHandle;
using HalfedgeHandle = OpenMesh3D::HalfedgeHandle;

// The half-edge of edge e of a face: edge e runs from corner e to corner e + 1, and the face's
// own half-edge ends at corner 0.
HalfedgeHandle edgeHalfedge(const OpenMesh3D& om, FaceHandle face, int e)
{
    // Starts at the face's own half-edge, which ends at corner 0, and steps e + 1 times: e = 2
    // gives the half-edge from corner 2 to corner 3, while e = -1 takes no step.
    HalfedgeHandle halfedge = om.halfedge_handle(face);
    for (int step = 0; step <= e; ++step)
        halfedge = om.next_halfedge_handle(halfedge);
    return halfedge;
}

void deleteFace(OpenMesh3D& om, FaceHandle face)
{
    // Deletion needs the status properties, which are requested on first use; passing false keeps
    // vertices left without a face, so the nodes' vertices stay in the mesh.
    if (!om.has_face_status()) {
        om.request_face_status();
        om.request_edge_status();
        om.request_vertex_status();
    }
    om.delete_face(face, false);
}
}

// For ids 0 .. kvpMaxCellId, id 0 gives face index -2 and kvpMaxCellId gives INT_MIN, so an
// unattached index is below -1.
KvpOmCellData::KvpOmCellData(int cellId, KvCellType type)
    : _faceHandle(-cellId - 2), _extraNodes(KvpOmCellOutline::of(type).numExtraNodes, 0)
{
}

KvpOmCellData::~KvpOmCellData() = default;

FaceHandle KvpOmCellData::ownFace(const OpenMesh3D& om, int ownWord) const
{
    const FaceHandle face = om.liveFace(_faceHandle);
    // The active flag is masked off on both sides, and a face at this index that carries another
    // cell's id is not this cell's.
    return face.is_valid() && kvpUnmarked(om.rootCellId(face)) == kvpUnmarked(ownWord) ? face : FaceHandle();
}

void KvpOmCellData::setFaceWord(int ownWord, int word)
{
    OpenMesh3D* om = polygonMesh();
    const FaceHandle face = om ? ownFace(*om, ownWord) : FaceHandle();
    if (face.is_valid())
        om->setRootCellId(face, word);
}

int KvpOmCellData::nodeAt(KvCellType type, int i, int ownWord) const
{
    const KvpOmCellOutline& outline = KvpOmCellOutline::of(type);
    if (meshGone())
        return -1;
    if (i >= outline.numCorners)
        return i - outline.numCorners < _extraNodes.size() ? _extraNodes[i - outline.numCorners] : -1;
    const OpenMesh3D* om = polygonMesh();
    const FaceHandle face = om && i >= 0 ? ownFace(*om, ownWord) : FaceHandle();
    // Corner i ends the half-edge of edge i - 1, so corner 0 ends the face's own half-edge; a
    // negative i finds no face and answers -1.
    return face.is_valid() ? om->to_vertex_handle(edgeHalfedge(*om, face, i - 1)).idx() : -1;
}

bool KvpOmCellData::attach(KvCellType type, const int* nodes, int idWord, KvCellMesh* mesh)
{
    OpenMesh3D* om = nullptr;
    // An attached cell keeps the mesh it joined and loses its old face first; any other cell takes
    // the given mesh's key.
    if (_faceHandle >= 0) {
        om = polygonMesh();
        const FaceHandle old = om ? ownFace(*om, idWord) : FaceHandle();
        if (old.is_valid())
            deleteFace(*om, old);
    } else {
        _meshKey = OpenMesh3D::meshKey(mesh);
        om = polygonMesh();
    }
    // A failure thus leaves the cell without a face; buildFace sets the index only on success.
    _faceHandle = -1;
    const QString problem = om ? buildFace(*om, type, nodes) : QStringLiteral("the mesh has no half-edge storage");
    if (!problem.isEmpty()) {
        if (mesh)
            mesh->logger().log(KvLogCategory::Failure, QStringLiteral("FacetGrid: cell %1 of type %2 cannot join the mesh: %3")
                                                           .arg(kvpUnmarked(idWord) + 1)
                                                           .arg(int(type))
                                                           .arg(problem));
        return false;
    }
    om->setRootCellId(om->face_handle(unsigned(_faceHandle)), idWord);
    recordExtraNodes(*om, type);
    return true;
}

QString KvpOmCellData::buildFace(OpenMesh3D& om, KvCellType type, const int* nodes)
{
    const KvpOmCellOutline& outline = KvpOmCellOutline::of(type);
    if (!outline.isFace)
        return QStringLiteral("it is no surface cell of 3 or more edges (facetGrid keeps triangles and quadrilaterals)");
    if (!nodes)
        return QStringLiteral("it was given no nodes");
    const int numNodes = outline.numCorners + outline.numExtraNodes;
    for (int i = 0; i < numNodes; ++i)
        if (!om.nodeVertex(nodes[i]).is_valid())
            return QStringLiteral("its node %1 is not a node of the mesh").arg(qint64(nodes[i]) + 1);
    KvpOmCorners corners;
    for (int i = 0; i < outline.numCorners; ++i)
        corners.append(om.nodeVertex(nodes[i]));
    const QString problem = kvpOmFaceProblem(om, corners);
    if (!problem.isEmpty())
        return problem;
    // An invalid handle means the corners cannot join the faces around them; buildFace has changed
    // nothing yet.
    const FaceHandle face = om.add_face(corners.constData(), size_t(corners.size()));
    if (!face.is_valid())
        return QStringLiteral("its corners cannot be joined to the cells around them");
    _faceHandle = face.idx();
    for (OpenMesh3D::VertexHandle corner : corners)
        om.setExtraNodeHEH(corner, HalfedgeHandle());
    // The extra nodes are copied only after the face exists, so a failed attach keeps the old
    // ones.
    std::copy(nodes + outline.numCorners, nodes + numNodes, _extraNodes.begin());
    return QString();
}

void KvpOmCellData::recordExtraNodes(OpenMesh3D& om, KvCellType type)
{
    const KvpOmCellOutline& outline = KvpOmCellOutline::of(type);
    const FaceHandle face = om.face_handle(unsigned(_faceHandle));
    for (int j = 0; j < outline.numExtraNodes; ++j) {
        const int edge = outline.extraNodeEdges[size_t(j)];
        // A negative entry stores edge 0's half-edge index h as -h - 10, e.g. 7 becomes -17, which
        // stays apart from the invalid index -1.
        const HalfedgeHandle halfedge = edgeHalfedge(om, face, std::max(edge, 0));
        om.setExtraNodeHEH(om.nodeVertex(_extraNodes[j]),
                           edge >= 0 ? halfedge : HalfedgeHandle(-halfedge.idx() - 10));
    }
}

void KvpOmCellData::detach(int idWord)
{
    // A face that is already deleted, or that carries another cell's id, is left alone.
    OpenMesh3D* om = polygonMesh();
    const FaceHandle face = om ? ownFace(*om, idWord) : FaceHandle();
    if (face.is_valid())
        deleteFace(*om, face);
}
