/*
 * Implements the host mesh interface by forwarding node queries to a KvpMeshData and cell queries
 * to a KvpCellMeshData, adding only the glue between them. The ghost-node flag, set when a mesh
 * table is loaded, decides which allocator makes the cells during loading, during addCells and
 * during state restore. Clearing works on cells first and then nodes. The dump control data is
 * written and checked in three stages: host, nodes, cells. Each stage stops the chain at the first
 * false.
 */
#pragma once

#include "KvCellMesh.h"
#include "KvValueInfo.h"
#include "KvpCellMeshData.h"
#include "KvpKavraMeshCoordAccessor.h"
#include "KvpMeshData.h"
#include "KvpMeshLoader.h"
#include "LuaProxy.h"
#include "LuaTable.h"

// The plain array mesh over the host mesh class M (KvCellMesh or KvElementMesh): nodes and
// ghost nodes in a KvpMeshData, cells in a KvpCellMeshData, made by CellAllocator, or by
// GhostCellAllocator when the mesh uses ghost nodes, and loaded from a Lua mesh table by
// KvpMeshLoader. LuaMesh is the mesh's Lua proxy class.
template <class M, class LuaMesh, KvCellAllocator CellAllocator, KvCellAllocator GhostCellAllocator>
class KvpKavraMeshBase : public M
{
public:
    // _nodeData is handed this mesh but keeps no link to it; _cellData is built with its default
    // constructor.
    KvpKavraMeshBase(KvSimulationData* simulationData, const QString& name, const QString& label,
                     const KvLogCategory& logger)
        : M(simulationData, name, label, logger), _nodeData(this)
    {
    }

    // "addNodes", "clear", "addCells": true; "ghostNodes": whether the mesh uses ghost nodes.
    bool hasCapability(const QString& name) const override
    {
        // The ghost-node capability follows the flag that loadPrivateData sets, so it is false
        // until a table asks for ghost nodes.
        if (name == "ghostNodes")
            return _nodeData._useGhostNodes;
        return name == "addNodes" || name == "clear" || name == "addCells";
    }

    void pushProxy(lua_State* state, const KvLogCategory& logger) override
    {
        // Every push makes a new proxy object around this mesh.
        LuaProxy::pushObject(state, new LuaMesh(this, logger));
    }

    KvValueInfo* nodeCoordInfo() const override { return _nodeData._coordInfo; }

    // Over the regular then the ghost nodes.
    KvValueAccessor* nodeCoordAccessor(const Unit& unit, const KvLogCategory& logger) const override
    {
        // Null when the stored coordinate unit cannot be converted to the requested unit;
        // otherwise the caller owns the accessor.
        return KvpKavraMeshCoordAccessor::create(_nodeData, unit, logger);
    }

    int numNodes() const override { return _nodeData.numNodes(); }
    // Returns -1, not 0, until the first nodes or ghost nodes are added.
    int numGhostNodes() const override { return _nodeData._numGhostNodes; }
    const QMap<QString, KvNodeSet*>& nodeSets() const override { return _nodeData._nodeSets; }
    // Adds n zeroed nodes and no new node value sets; returns the first new index, or -1 for a
    // negative n.
    int addNodes(int n) override { return _nodeData.addNodes(this, n, 0, {}); }
    int addGhostNodes(int n) override { return _nodeData.addGhostNodes(this, n, {}); }

    void clear() override
    {
        // Cells are cleared before nodes, the same order in which the members are destroyed.
        _cellData.clear(this);
        _nodeData.clear(this);
        // clearCellStatistics runs after both halves are emptied, just as it runs before every
        // addCells.
        this->clearCellStatistics();
    }

    quint64 nodeMemory() const override { return _nodeData.nodeMemory(); }
    quint64 nodeSetsMemory() const override { return _nodeData.nodeSetsMemory(); }

    int numCells() const override { return _cellData.numCells(); }
    int numActiveCells() const override { return _cellData._numActiveCells; }
    KvCell* cell(int id) override { return _cellData.cell(id); }
    const KvCell* cell(int id) const override { return _cellData.cell(id); }
    const int* numCellTypes() const override { return _cellData._numCellTypes; }
    const int* numActiveCellTypes() const override { return _cellData._numActiveCellTypes; }
    int maxNumCellNodes() const override { return _cellData._maxNumCellNodes; }
    int maxNumCellGhostNodes() const override { return _cellData._maxNumCellGhostNodes; }
    int maxTotalNumCellNodes() const override { return _cellData._maxTotalNumCellNodes; }
    void ghostNodesUpdated(int numGhostNodes, int totalNumNodes) override
    {
        _cellData.ghostNodesUpdated(numGhostNodes, totalNumNodes);
    }
    void activeCellUpdated(KvCellType type, bool active) override { _cellData.activeCellUpdated(type, active); }
    QStringList cellGroupIds() override { return _cellData._groupNames; }
    int numCellsInGroup(int group) const override { return _cellData.numCellsInGroup(group); }
    // Turns position i of the group into a cell id, then looks that id up the same way cell(id)
    // does.
    KvCell* cellInGroup(int group, int i) override { return cell(_cellData.groupCellId(group, i)); }
    const KvCell* cellInGroup(int group, int i) const override { return cell(_cellData.groupCellId(group, i)); }
    const QMap<QString, KvCellBoundary*>& cellBoundaryGroups() const override { return _cellData._boundaries; }
    const QList<KvPropertySet*>& propertySets() const override { return _cellData._propertySets; }
    int propertySetIndex(const QString& name) const override { return _cellData.propertySetIndex(name); }

    // Cells defined as in KvpCellMeshData::addCells.
    int addCells(int* cells) override
    {
        // Cleared before the cell set changes, as in clear().
        this->clearCellStatistics();
        // The allocator is chosen at each call from the ghost-node flag, so cells added after
        // loading a table with ghost nodes get the ghost variant.
        return _cellData.addCells(this, cells, cellAllocator(), {});
    }

    quint64 cellMemory() const override { return _cellData.cellMemory(); }
    quint64 cellGroupsMemory() const override { return _cellData.cellGroupsMemory(); }
    quint64 cellBoundariesMemory() const override { return _cellData.cellBoundariesMemory(); }

    const char* pluginName() const override { return "KavraMesh"; }

    // Reads "useGhostNodes" (false when missing), then loads the mesh table.
    bool loadPrivateData(LuaTable& table) override
    {
        // The flag is stored in both halves before loading, so cellAllocator() and the cell data
        // agree throughout the load.
        const bool useGhostNodes = table.getField("useGhostNodes").toBool();
        _nodeData._useGhostNodes = useGhostNodes;
        _cellData._useGhostNodes = useGhostNodes;
        // If the table cannot be read or a cell fails the checks, the loader returns false before
        // emptying anything, and the existing nodes and cells stay.
        KvpMeshLoader loader(this->simulationData(), this->logger());
        return loader.loadMeshData(table, this, &_nodeData, &_cellData, cellAllocator());
    }

protected:
    bool addStateGeometryData(KvStateDump* dump, int n) override
    {
        // The node data always answers true, so the result is the cell data's; the cell data gets
        // the current allocator along with the mesh.
        return _nodeData.addStateGeometryData(dump, n)
               && _cellData.addStateGeometryData(this->simulationData(), this, cellAllocator(), dump, n);
    }

    bool fillDumpControlMapData(QMap<QString, QVariant>* map, const KvLogCategory& logger) override
    {
        // Host data is written first, then the node counts, then the cell data; && stops at the
        // first false and leaves the later parts unwritten.
        return M::fillDumpControlMapData(map, logger) && _nodeData.fillDumpControlMapData(this, map, logger)
               && _cellData.fillDumpControlMapData(this, map, logger);
    }

    bool dumpControlMapDataLoaded(QMap<QString, QVariant>* map, const KvLogCategory& logger) override
    {
        // Checked in the same order as written, so a node-count mismatch stops before the cell
        // data is looked at.
        return M::dumpControlMapDataLoaded(map, logger) && _nodeData.dumpControlMapDataLoaded(this, map, logger)
               && _cellData.dumpControlMapDataLoaded(this, map, logger);
    }

    // Chosen at each call rather than at construction, because the flag is only known once
    // loadPrivateData has read the table.
    KvCellAllocator cellAllocator() const { return _nodeData._useGhostNodes ? GhostCellAllocator : CellAllocator; }

    KvpMeshData _nodeData;
    KvpCellMeshData _cellData;  // declared last: its cells go before the nodes
};
