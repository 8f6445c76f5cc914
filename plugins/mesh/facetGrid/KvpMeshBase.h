#pragma once

#include "KvGhostNodeAccessor.h"
#include "KvLuaMesh.h"
#include "KvValueInfo.h"
#include "KvpCellAllocator.h"
#include "KvpCellMeshData.h"
#include "KvpMeshLoader.h"
#include "LuaProxy.h"
#include "LuaStackBalancer.h"
#include "LuaTable.h"
#include "Unit.h"

#include <memory>
#include <optional>

// The node layer of the mesh templates over the host mesh class M (KvCellMesh or KvElementMesh):
// the nodes live in a NodeData (constructed for this mesh), read and written through
// NodeCoordAccessor and, for ghost nodes, GhostCoordAccessor, joined when the mesh uses ghost
// nodes. Loading reads "useGhostNodes" and, for element meshes with cell data, "hOrder", then
// hands the table to the host's mesh loader with the cell allocator that the upper layers choose.
template <class M, class NodeCoordAccessor, class GhostCoordAccessor, class NodeData, class CellData>
class KvpMeshBase : public M
{
public:
    KvpMeshBase(KvSimulationData* simulationData, const QString& name, const QString& label,
                const KvLogCategory& logger)
        : M(simulationData, name, label, logger), _nodeData(this)
    {
    }

    // The node value sets go before the node data that sizes them.
    ~KvpMeshBase() override { this->clearNodeValueSets(); }

    // "addNodes", "clear", "stateDump": true; "ghostNodes": whether the mesh uses ghost nodes.
    bool hasCapability(const QString& name) const override
    {
        if (name == QLatin1String("ghostNodes"))
            return _nodeData._useGhostNodes;
        return name == QLatin1String("addNodes") || name == QLatin1String("clear") || name == QLatin1String("stateDump");
    }

    void pushProxy(lua_State* L, const KvLogCategory& logger) override
    {
        LuaProxy::pushObject(L, new KvLuaMesh(this, logger));
    }

    KvValueInfo* nodeCoordInfo() const override { return _nodeData._coordInfo; }

    // Over the regular then the ghost nodes when the mesh uses ghost nodes; null, with a message
    // on the caller's logger, when the unit is not that of the coordinates' dimension.
    KvValueAccessor* nodeCoordAccessor(const Unit& unit, const KvLogCategory& logger) const override
    {
        const Unit dataUnit(nodeCoordInfo()->unit());
        bool ok = false;
        UnitConverter* converter = Unit::converter(dataUnit, unit, &ok);
        if (!ok) {
            logger.log(KvLogCategory::Trace, QStringLiteral("Could not create an accessor for mesh coordinates due to "
                                                            "incompatible units.\nData unit = '%1'.  Requested unit = '%2'.")
                                                 .arg(dataUnit.name(), unit.name()));
            return nullptr;
        }
        auto* nodes = new NodeCoordAccessor(_nodeData, false, logger, converter, unit.name());
        if (!_nodeData._useGhostNodes)
            return nodes;
        auto* ghosts = new GhostCoordAccessor(_nodeData, true, logger, Unit::converter(dataUnit, unit, &ok), unit.name());
        return new KvGhostNodeAccessor(nodes, ghosts);
    }

    int numNodes() const override { return _nodeData.numNodes(); }
    int numGhostNodes() const override { return _nodeData._numGhostNodes; }
    const QMap<QString, KvNodeSet*>& nodeSets() const override { return _nodeData._nodeSets; }
    int addNodes(int n) override { return _nodeData.addNodes(this, n, 0, {}); }
    int addGhostNodes(int n) override { return _nodeData.addGhostNodes(this, n, {}); }
    void clear() override { _nodeData.clear(this); }
    quint64 nodeMemory() const override { return _nodeData.nodeMemory(); }
    quint64 nodeSetsMemory() const override { return _nodeData.nodeSetsMemory(); }

    const char* pluginName() const override { return "KavraMesh"; }
    const char* pluginType() const override { return "nodes"; }

    // Reads "useGhostNodes" (false when missing) and, for an element mesh with cell data, the
    // hierarchical order "hOrder" = { P = .., Q = .. } (1 to 5 each; a valid order makes the mesh
    // use ghost nodes), then loads the mesh table. False, with a level-4 message on the mesh's
    // logger, for an invalid order or when the model has no room for another order set; false
    // when the loader fails (its messages are its own).
    bool loadPrivateData(LuaTable& table) override
    {
        std::optional<LuaStackBalancer> balance;
        if (table.isValid())
            balance.emplace(table.state());
        _nodeData._useGhostNodes = table.getField("useGhostNodes", LuaEnv::PopFromStack).toBool();
        CellData* cells = cellData();
        if (cells) {
            cells->_useGhostNodes = _nodeData._useGhostNodes;
            if (qstrcmp(this->pluginType(), "elem") == 0 && !loadHierarchicalOrder(table, *cells))
                return false;
        }
        const std::unique_ptr<KvpMeshLoader> loader(meshLoader());
        const bool hierarchical = cells && cells->_hOrderIndex >= 0;
        return loader->loadMeshData(table, this, &_nodeData, cells, cellAllocator(_nodeData._useGhostNodes, hierarchical));
    }

    virtual CellData* cellData() { return nullptr; }

protected:
    int controlMapStateItemType() const override { return 0x09AB0001; }

    bool addStateGeometryData(KvStateDump* dump, int n) override { return _nodeData.addStateGeometryData(dump, n); }

    bool fillDumpControlMapData(QMap<QString, QVariant>* map, const KvLogCategory& logger) override
    {
        return M::fillDumpControlMapData(map, logger) && _nodeData.fillDumpControlMapData(this, map, logger);
    }

    bool dumpControlMapDataLoaded(QMap<QString, QVariant>* map, const KvLogCategory& logger) override
    {
        return M::dumpControlMapDataLoaded(map, logger) && _nodeData.dumpControlMapDataLoaded(this, map, logger);
    }

    // The allocator of the mesh's cells; null for a mesh without cells.
    virtual KvCellAllocator cellAllocator(bool /*useGhostNodes*/, bool /*hierarchical*/) const { return nullptr; }

    // A new host mesh loader, owned by the caller. The faces refuse a cell listed twice themselves.
    virtual KvpMeshLoader* meshLoader()
    {
        auto* loader = new KvpMeshLoader(this->simulationData(), this->logger());
        loader->setRefusesDuplicateCells(false);
        return loader;
    }

    NodeData _nodeData;

private:
    static constexpr int maxOrder = 5;

    bool loadHierarchicalOrder(const LuaTable& table, CellData& cells)
    {
        const LuaTable order = table.getField("hOrder", LuaEnv::PopFromStack).template value<LuaTable>();
        if (!order.isValid())
            return true;
        const int P = order.getField("P", LuaEnv::PopFromStack).toInt();
        const int Q = order.getField("Q", LuaEnv::PopFromStack).toInt();
        if (P < 1 || P > maxOrder || Q < 1 || Q > maxOrder)
            return fail(QObject::tr("Error loading mesh hierarchical order. Invalid values for P and/or Q.\n"
                                    "Maximum supported polynomial order is %1")
                            .arg(maxOrder));
        const int index = KvpCellMeshData::hierarchicalOrderIndex(P, Q);
        if (index < 0)
            return fail(QObject::tr("Error loading mesh hierarchical order.\n"
                                    "A model can only have %1 different sets of hierarchical orders.")
                            .arg(kvpNumHOrderSets));
        cells._hOrderIndex = index;
        _nodeData._useGhostNodes = true;
        cells._useGhostNodes = true;
        return true;
    }

    bool fail(const QString& text) const
    {
        this->logger().log(KvLogCategory::Failure, text);
        return false;
    }
};
