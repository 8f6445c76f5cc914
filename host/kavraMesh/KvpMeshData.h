#pragma once

#include "KvLogCategory.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class KvMesh;
class KvNodeSet;
class KvStateDump;
class KvValueInfo;
class KvValueSet;

// The node data of a mesh: the coordinates of the regular nodes (for the plain mesh; a mesh that
// keeps them elsewhere overrides addNodes and numNodes and leaves them empty), the coordinates
// of the ghost nodes, the ghost-node count and the named node sets. Virtual operations in slot
// order. Its mesh reads and writes the public members directly.
class KvpMeshData
{
public:
    // mesh: the owning mesh; the node data keeps no link back to it.
    explicit KvpMeshData(KvMesh* mesh);
    KvpMeshData(const KvpMeshData& other);
    KvpMeshData& operator=(const KvpMeshData& other);
    virtual ~KvpMeshData();

    // Removes the nodes, ghost nodes, node sets and the mesh's node value sets; the ghost-node
    // count goes back to -1. The use-ghost-nodes flag and the coordinate info stay.
    virtual void clear(KvMesh* mesh);
    // Frees the nodes, ghost nodes and node sets.
    virtual void releaseMemory();
    // Adds n regular nodes at zero, gives each existing node value set of the mesh n zero items
    // before its ghost items, and adds a node value set for each value info (the new node count
    // of regular items, nGhost ghost items). Returns the index of the first new node, or -1 for
    // n < 0, no mesh or a value set that the mesh refuses.
    virtual int addNodes(KvMesh* mesh, int n, int nGhost, QList<KvValueInfo*> infos);
    virtual int numNodes() const;
    virtual quint64 nodeSetsMemory() const;
    // The node geometry is the model's mesh table: a state holds none of it (true).
    virtual bool addStateGeometryData(KvStateDump* dump, int n);
    // Writes the node and ghost-node counts, so that a state is only restored into a mesh of the
    // same size.
    virtual bool fillDumpControlMapData(KvMesh* mesh, QMap<QString, QVariant>* map, const KvLogCategory& logger);
    // False, with a message, when a count in the map differs from this mesh's.
    virtual bool dumpControlMapDataLoaded(KvMesh* mesh, QMap<QString, QVariant>* map, const KvLogCategory& logger);
    virtual quint64 nodeMemory() const;

    // Adds n ghost nodes at zero: each node value set of the mesh grows by n items, the ghost-node
    // count becomes max(count, 0) + n, and a node value set is added for each value info. Returns
    // the index of the first new ghost node, or -1 for n < 0, no mesh or a refused value set.
    int addGhostNodes(KvMesh* mesh, int n, QList<KvValueInfo*> infos);
    // Sets the coordinates' dimension and unit; every coordinate becomes zero.
    void setCoordInfo(int dimension, const QString& unit);
    KvValueSet* coordinates() const { return _coords.get(); }
    KvValueSet* ghostCoordinates() const { return _ghostCoords.get(); }

    KvValueInfo* _coordInfo;  // owned, never replaced: a vector of the mesh dimension (3, "m" at first)
    bool _useGhostNodes = false;
    int _numGhostNodes = -1;              // -1 before the first nodes exist
    QMap<QString, KvNodeSet*> _nodeSets;  // owned

private:
    void reset();
    std::unique_ptr<KvValueSet> _coords;
    std::unique_ptr<KvValueSet> _ghostCoords;
};
