#pragma once

#include "KvCell.h"
#include "KvPropertySet.h"
#include "KvpMeshBase.h"

#include <algorithm>

// The cell layer of the mesh templates: the cells, groups, border groups and property sets live
// in a CellData; cell statistics, the cells added after loading and the layer's state-dump entry
// are kept here.
template <class M, class NodeCoordAccessor, class GhostCoordAccessor, class NodeData, class CellData>
class KvpCellMeshBase : public KvpMeshBase<M, NodeCoordAccessor, GhostCoordAccessor, NodeData, CellData>
{
    using Base = KvpMeshBase<M, NodeCoordAccessor, GhostCoordAccessor, NodeData, CellData>;

public:
    KvpCellMeshBase(KvSimulationData* simulationData, const QString& name, const QString& label,
                    const KvLogCategory& logger)
        : Base(simulationData, name, label, logger)
    {
    }

    // The cell attribute sets go before the cell data that sizes them.
    ~KvpCellMeshBase() override { this->clearCellAttributeSets(); }

    // "addCells": true; any other name as the node layer answers.
    bool hasCapability(const QString& name) const override
    {
        return name == QLatin1String("addCells") || Base::hasCapability(name);
    }

    // Empties the nodes, then the cells, forgets the added cells and the cell statistics.
    void clear() override
    {
        Base::clear();
        _cellData.clear(this);
        clearAddedCells();
        this->clearCellStatistics();
    }

    int numCells() const override { return _cellData.numCells(); }
    int numActiveCells() const override { return _cellData._numActiveCells; }
    KvCell* cell(int id) override { return _cellData.cell(id); }
    const KvCell* cell(int id) const override { return _cellData.cell(id); }
    const int* numCellTypes() const override { return _cellData._numCellTypes; }
    const int* numActiveCellTypes() const override { return _cellData._numActiveCellTypes; }
    int maxNumCellNodes() const override { return _cellData._maxNumCellNodes; }
    int maxNumCellGhostNodes() const override { return _cellData._maxNumCellGhostNodes; }
    int maxTotalNumCellNodes() const override { return _cellData._maxTotalNumCellNodes; }
    // The largest ghost-node and total node counts of a cell only grow here.
    void ghostNodesUpdated(int numGhostNodes, int totalNumNodes) override
    {
        _cellData.ghostNodesUpdated(numGhostNodes, totalNumNodes);
    }
    // The active-cell counts change by one, unchecked.
    void activeCellUpdated(KvCellType type, bool active) override { _cellData.activeCellUpdated(type, active); }
    QStringList cellGroupIds() override { return _cellData._groupNames; }
    int numCellsInGroup(int group) const override { return _cellData.numCellsInGroup(group); }
    KvCell* cellInGroup(int group, int i) override { return cell(_cellData.groupCellId(group, i)); }
    const KvCell* cellInGroup(int group, int i) const override { return cell(_cellData.groupCellId(group, i)); }
    const QMap<QString, KvCellBoundary*>& cellBoundaryGroups() const override { return _cellData._boundaries; }
    const QList<KvPropertySet*>& propertySets() const override { return _cellData._propertySets; }
    int propertySetIndex(const QString& name) const override { return _cellData.propertySetIndex(name); }

    // Adds cells defined as in KvpCellMeshData::addCells, made by the mesh's allocator; the first
    // addition since loading or clearAddedCells remembers the cell count before it.
    int addCells(int* cells) override
    {
        if (_oldNumCells == -1)
            _oldNumCells = numCells();
        this->clearCellStatistics();
        return _cellData.addCells(this, cells, allocator(), {});
    }

    // The ids of the cells added since loading or clearAddedCells, in ascending order.
    QList<int> addedCells() override
    {
        QList<int> ids;
        for (int id = std::max(_oldNumCells, 0); _oldNumCells >= 0 && id < numCells(); ++id)
            ids.append(id);
        return ids;
    }

    void clearAddedCells() override { _oldNumCells = -1; }

    quint64 cellMemory() const override { return _cellData.cellMemory(); }
    quint64 cellGroupsMemory() const override { return _cellData.cellGroupsMemory(); }
    quint64 cellBoundariesMemory() const override { return _cellData.cellBoundariesMemory(); }

    CellData* cellData() override { return &_cellData; }

protected:
    bool addStateGeometryData(KvStateDump* dump, int n) override
    {
        return Base::addStateGeometryData(dump, n)
               && _cellData.addStateGeometryData(this->simulationData(), this, allocator(), dump, n);
    }

    // Writes "CellMeshBase_oldNumCells" between the node and the cell data's entries.
    bool fillDumpControlMapData(QMap<QString, QVariant>* map, const KvLogCategory& logger) override
    {
        if (!Base::fillDumpControlMapData(map, logger))
            return false;
        map->insert(oldNumCellsKey, _oldNumCells);
        return _cellData.fillDumpControlMapData(this, map, logger);
    }

    // Restores the added-cell mark from "CellMeshBase_oldNumCells"; a map without the entry gets
    // it, empty, and the mark becomes 0.
    bool dumpControlMapDataLoaded(QMap<QString, QVariant>* map, const KvLogCategory& logger) override
    {
        if (!Base::dumpControlMapDataLoaded(map, logger))
            return false;
        _oldNumCells = (*map)[oldNumCellsKey].toInt();
        return _cellData.dumpControlMapDataLoaded(this, map, logger);
    }

    CellData _cellData;
    int _oldNumCells = -1;  // cells before the first addition since loading or clearAddedCells; -1: none

private:
    static constexpr const char* oldNumCellsKey = "CellMeshBase_oldNumCells";

    // The allocator for the mesh's settings: its use of ghost nodes and of a hierarchical order.
    KvCellAllocator allocator() const
    {
        return this->cellAllocator(this->_nodeData._useGhostNodes, _cellData._hOrderIndex >= 0);
    }
};
