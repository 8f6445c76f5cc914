#pragma once

#include "KvPluginObject.h"
#include "KvPluginStateDumpItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>

class KvNodeSet;
class KvStateDump;
class KvValueAccessor;
class KvValueInfo;
class KvValueSet;
class Unit;
struct lua_State;

// Base of all meshes: nodes (regular nodes, then ghost nodes) with their coordinates, named
// node sets and the node value sets that physics store their values in. Operations in slot
// order.
class KvMesh : public QObject, public KvPluginObject, public KvPluginStateDumpItem
{
    Q_OBJECT

public:
    KvMesh(KvSimulationData* simulationData, const QString& name, const QString& label,
           const KvLogCategory& logger);
    ~KvMesh() override;

    virtual bool hasCapability(const QString& name) const;
    virtual void pushProxy(lua_State* L, const KvLogCategory& logger);
    virtual KvValueInfo* nodeCoordInfo() const = 0;
    // A new accessor of the node coordinates in the given unit, owned by the caller; null when
    // the unit is not a length.
    virtual KvValueAccessor* nodeCoordAccessor(const Unit& unit, const KvLogCategory& logger) const = 0;
    virtual int numNodes() const = 0;
    // -1 until nodes were created.
    virtual int numGhostNodes() const = 0;
    virtual const QMap<QString, KvNodeSet*>& nodeSets() const = 0;
    // Adds a value set of n regular and nGhost ghost items; false when it cannot be made.
    virtual bool addNodeValueSet(KvValueInfo* info, int n, int nGhost);
    virtual void removeNodeValueSet(int id);
    virtual void clearNodeValueSets();
    // Adds n regular nodes; returns the index of the first, or -1.
    virtual int addNodes(int n) = 0;
    virtual int addGhostNodes(int n) = 0;
    virtual void clear() = 0;
    virtual quint64 nodeMemory() const = 0;
    virtual quint64 nodeSetsMemory() const = 0;

protected:
    virtual int controlMapStateItemType() const;
    virtual bool addStateGeometryData(KvStateDump* dump, int n);
    virtual bool fillDumpControlMapData(QMap<QString, QVariant>* map, const KvLogCategory& logger);
    virtual bool dumpControlMapDataLoaded(QMap<QString, QVariant>* map, const KvLogCategory& logger);

public:
    const char* pluginCategory() const override;

    const QList<KvValueSet*>& nodeValueSets() const { return _nodeValueSets; }
    // A new accessor of node value set id, owned by the caller; null for an unknown id.
    KvValueAccessor* nodeValueAccessor(int id, const KvLogCategory& logger) const;
    // The position of a node in the ghost-node space: an index with bit 31 set gives its low
    // bits, a regular index its distance past the regular nodes.
    int toLocalGhostIndex(int index) const;

    // Writes the mesh's control map and geometry into a state dump, and reads it back.
    bool saveState(KvStateDump* dump);
    bool loadState(KvStateDump* dump);

private:
    QList<KvValueSet*> _nodeValueSets;  // owned; null entries after removal
};
