/*
 * Keeps the regular nodes as vertices of a half-edge mesh that the original node data owns and its
 * copies share; the host node data keeps everything else. The first addNodes sizes the vertices
 * and creates the value sets, and later calls append to both.
 */
#include "KvpOmMeshData.h"

#include "KvMesh.h"
#include "KvValueSet.h"
#include "OpenMesh3D.h"

KvpOmMeshData::KvpOmMeshData(KvMesh* mesh) : KvpMeshData(mesh), _om(new OpenMesh3D(mesh)), _ownsOm(true)
{
    // A half-edge mesh that got no registry slot is dropped at once, so om() stays null and
    // addNodes refuses.
    if (!_om->isRegistered())
        releaseOmMemory();
}

// A copy points at the same mesh without owning it, so only the original deletes it.
KvpOmMeshData::KvpOmMeshData(const KvpOmMeshData& other) : KvpMeshData(other), _om(other._om), _ownsOm(false) {}

KvpOmMeshData& KvpOmMeshData::operator=(const KvpOmMeshData& other)
{
    if (this == &other)
        return *this;
    // The owned mesh is released before this object takes the other's pointer, so that it does not
    // leak.
    releaseOmMemory();
    KvpMeshData::operator=(other);
    _om = other._om;
    _ownsOm = false;
    return *this;
}

KvpOmMeshData::~KvpOmMeshData()
{
    releaseOmMemory();
}

void KvpOmMeshData::clear(KvMesh* mesh)
{
    KvpMeshData::clear(mesh);
    if (_om)
        _om->clear();
}

void KvpOmMeshData::releaseMemory()
{
    KvpMeshData::releaseMemory();
    releaseOmMemory();
}

void KvpOmMeshData::releaseOmMemory()
{
    if (_ownsOm)
        delete _om;
    _om = nullptr;
}

int KvpOmMeshData::addNodes(KvMesh* mesh, int n, int nGhost, QList<KvValueInfo*> infos)
{
    if (!_om || n < 0)
        return -1;
    // A ghost-node count of -1 means no nodes were added since construction or clear;
    // addFirstNodes sets it to 0.
    return _numGhostNodes == -1 ? addFirstNodes(mesh, n, nGhost, infos) : addMoreNodes(mesh, n);
}

int KvpOmMeshData::addFirstNodes(KvMesh* mesh, int n, int nGhost, const QList<KvValueInfo*>& infos)
{
    _om->resize(size_t(n), 0, 0);
    for (KvValueInfo* info : infos)
        if (!mesh || !mesh->addNodeValueSet(info, n, nGhost))
            return -1;
    _numGhostNodes = 0;
    return 0;
}

int KvpOmMeshData::addMoreNodes(KvMesh* mesh, int n)
{
    if (n == 0 || !mesh)
        return -1;
    const int first = numNodes();
    for (KvValueSet* set : mesh->nodeValueSets())
        if (set)
            set->insertValues(first, n);
    // Edges and faces are kept and only the vertices grow: 10 nodes plus 5 gives 15 vertices, and
    // the call returns 10.
    _om->resize(size_t(first + n), _om->n_edges(), _om->n_faces());
    return first;
}

int KvpOmMeshData::numNodes() const
{
    return _om ? int(_om->n_vertices()) : 0;
}

quint64 KvpOmMeshData::nodeMemory() const
{
    return 0;
}
