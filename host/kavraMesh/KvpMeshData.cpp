/*
 * Keeps the node coordinates in two value sets, regular and ghost, that share one coordinate info,
 * and keeps the mesh's node value sets in step as nodes are added. The ghost count stays -1 until
 * nodes or ghost nodes exist. Copying duplicates the info contents, the coordinates and the node
 * sets. The node and ghost counts are written to a state's control map and checked against it.
 */
#include "KvpMeshData.h"

#include "KvMesh.h"
#include "KvNodeSet.h"
#include "KvValueInfo.h"
#include "KvValueSet.h"
#include "KvpOwnedPointers.h"
#include "KvpStateCount.h"

#include <algorithm>

namespace {
const char* const numNodesKey = "MeshData_numNodes";
const char* const numGhostNodesKey = "MeshData_numGhostNodes";
}

// Starts with 3-D coordinates in metres and no nodes; both value sets are built on the same info.
KvpMeshData::KvpMeshData(KvMesh*)
    : _coordInfo(new KvValueInfo(KvValueInfo::vector("coordinates", 3, "m"))), _coords(new KvValueSet(*_coordInfo, 0)),
      _ghostCoords(new KvValueSet(*_coordInfo, 0))
{
}

// Delegates to build a fresh info and empty sets, then fills them through assignment.
KvpMeshData::KvpMeshData(const KvpMeshData& other) : KvpMeshData(nullptr)
{
    *this = other;
}

KvpMeshData& KvpMeshData::operator=(const KvpMeshData& other)
{
    if (this == &other)
        return *this;
    *_coordInfo = *other._coordInfo;
    _useGhostNodes = other._useGhostNodes;
    _numGhostNodes = other._numGhostNodes;
    // The current node sets are passed to kvpDeleteAll before the map takes the kvpCloned copies
    // of the other's sets.
    kvpDeleteAll(_nodeSets);
    _nodeSets = kvpCloned(other._nodeSets);
    *_coords = *other._coords;
    *_ghostCoords = *other._ghostCoords;
    return *this;
}

KvpMeshData::~KvpMeshData()
{
    qDeleteAll(_nodeSets);
    delete _coordInfo;
}

void KvpMeshData::reset()
{
    *_coords = KvValueSet(*_coordInfo, 0);
    *_ghostCoords = KvValueSet(*_coordInfo, 0);
    // Back to -1, as before any node was added.
    _numGhostNodes = -1;
    kvpDeleteAll(_nodeSets);
}

void KvpMeshData::clear(KvMesh* mesh)
{
    reset();
    if (mesh)
        mesh->clearNodeValueSets();
}

void KvpMeshData::releaseMemory()
{
    reset();
}

int KvpMeshData::addNodes(KvMesh* mesh, int n, int nGhost, QList<KvValueInfo*> infos)
{
    if (n < 0 || !mesh)
        return -1;
    const int first = _coords->size();
    // New regular items go in at the old regular count, ahead of the ghost items: with 10 nodes, n
    // = 4 inserts at item 10 and moves the ghost items up by 4.
    for (KvValueSet* set : mesh->nodeValueSets())
        if (set)
            set->insertValues(first, n);
    _coords->addValues(n);
    // Only a real addition moves the count off -1; n = 0 leaves it unchanged.
    if (n > 0)
        _numGhostNodes = std::max(_numGhostNodes, 0);
    // Stops with -1 at the first value set the mesh refuses.
    for (KvValueInfo* info : infos)
        if (!mesh->addNodeValueSet(info, first + n, nGhost))
            return -1;
    return first;
}

int KvpMeshData::addGhostNodes(KvMesh* mesh, int n, QList<KvValueInfo*> infos)
{
    if (n < 0 || !mesh)
        return -1;
    const int first = std::max(_numGhostNodes, 0);
    // Ghost items are appended after every regular item of each node value set.
    for (KvValueSet* set : mesh->nodeValueSets())
        if (set)
            set->addValues(n);
    _ghostCoords->addValues(n);
    // Starting from -1, three ghosts give 3; starting from 3, two more give 5.
    _numGhostNodes = first + n;
    for (KvValueInfo* info : infos)
        if (!mesh->addNodeValueSet(info, numNodes(), _numGhostNodes))
            return -1;
    return first;
}

int KvpMeshData::numNodes() const
{
    return _coords->size();
}

void KvpMeshData::setCoordInfo(int dimension, const QString& unit)
{
    *_coordInfo = KvValueInfo::vector("coordinates", dimension, unit);
    *_coords = KvValueSet(*_coordInfo, _coords->size());
    *_ghostCoords = KvValueSet(*_coordInfo, _ghostCoords->size());
}

quint64 KvpMeshData::nodeSetsMemory() const
{
    quint64 bytes = 0;
    for (const KvNodeSet* set : _nodeSets)
        bytes += quint64(set->nodes().size()) * sizeof(int);
    return bytes;
}

bool KvpMeshData::addStateGeometryData(KvStateDump*, int)
{
    return true;
}

bool KvpMeshData::fillDumpControlMapData(KvMesh*, QMap<QString, QVariant>* map, const KvLogCategory&)
{
    map->insert(numNodesKey, numNodes());
    // -1 is written as is, so a state from a mesh without nodes only matches a mesh that also has
    // none.
    map->insert(numGhostNodesKey, _numGhostNodes);
    return true;
}

bool KvpMeshData::dumpControlMapDataLoaded(KvMesh*, QMap<QString, QVariant>* map, const KvLogCategory& logger)
{
    // Compared in order, so the ghost count is only checked when the node count matches.
    return kvpSameStateCount(*map, numNodesKey, numNodes(), logger)
           && kvpSameStateCount(*map, numGhostNodesKey, _numGhostNodes, logger);
}

quint64 KvpMeshData::nodeMemory() const
{
    // Counts regular plus ghost rows, times the components per row, times the size of a double: 10
    // nodes and 2 ghosts in 3-D are 36 doubles.
    return quint64(_coords->size() + _ghostCoords->size()) * quint64(_coordInfo->valueSize()) * sizeof(double);
}
