#pragma once

#include "KvCellType.h"
#include "KvLogCategory.h"
#include "KvpCellAllocator.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class KvCellBoundary;
class KvCellMesh;
class KvMesh;
class KvPropertySet;
class KvSimulationData;
class KvStateDump;
class KvValueInfo;

// The cell data of a cell mesh: the cells (owned), the storage of their nodes and property
// indices, the cell statistics, the cell groups, the border groups and the property sets.
// Virtual operations in slot order. Its mesh reads and writes the public members directly.
//
// A copy shares the cells of the original (they live while either holds them) and copies
// everything else; adding, replacing or clearing cells in one does not change the other.
class KvpCellMeshData
{
public:
    KvpCellMeshData();
    KvpCellMeshData(const KvpCellMeshData& other);
    KvpCellMeshData& operator=(const KvpCellMeshData& other);
    virtual ~KvpCellMeshData();

    // Adds the cells of a definition: cells[0] = count, then per cell its type, its index into
    // property set 0 and its N node indices. Each cell is made by the allocator with the next id,
    // given its property index and its nodes (setPropertyIndices, setNodes with the mesh) and
    // counted. Returns the id of the first new cell (numCells() when the count is 0), or -1 at the
    // first cell that cannot be made or that refuses its property index or nodes: that cell is
    // deleted, the ones before it stay. The value infos are not used (no cell value sets).
    virtual int addCells(KvCellMesh* mesh, int* cells, KvCellAllocator allocator, QList<KvValueInfo*> infos);
    // Room for the n node indices of a new cell; it never moves.
    virtual int* allocCellNodes(int n);
    // Takes back the last n ints that allocCellNodes handed out (a cell that was not kept).
    virtual void adjustCellNodes(int n);
    // Removes every cell, group, border group and property set and the mesh's cell attribute
    // sets; the use-ghost-nodes flag and the hierarchical order index stay.
    virtual void clear(KvCellMesh* mesh);
    // Frees every cell, group, border group and property set.
    virtual void releaseMemory();
    // Null for an id outside 0 .. numCells() - 1.
    virtual const KvCell* cell(int id) const;
    virtual KvCell* cell(int id);
    // Puts a new cell (taken over) in the place of cell id, counting it instead of the old one;
    // the old one is deleted with the cells. False for a null cell or an unknown id.
    virtual bool setCell(int id, KvCell* cell);
    virtual int numCells() const;
    // Makes room for n more cells.
    virtual void increaseNumCells(int n);
    // The cell's node indices as it reports them, regular then ghost nodes; empty for an unknown id.
    virtual QVector<int> cellNodes(int id) const;
    virtual quint64 cellGroupsMemory() const;
    virtual quint64 cellBoundariesMemory() const;
    // The cell's index into each property set; empty for an unknown id.
    virtual QVector<int> cellProperties(int id) const;
    // The cells are the model's mesh table: a state holds none of them (true).
    virtual bool addStateGeometryData(KvSimulationData* simulationData, KvMesh* mesh, KvCellAllocator allocator,
                                      KvStateDump* dump, int n);
    // Writes the cell count, so that a state is only restored into a mesh of the same size.
    virtual bool fillDumpControlMapData(KvMesh* mesh, QMap<QString, QVariant>* map, const KvLogCategory& logger);
    // False, with a message, when the cell count in the map differs from this mesh's.
    virtual bool dumpControlMapDataLoaded(KvMesh* mesh, QMap<QString, QVariant>* map, const KvLogCategory& logger);
    virtual quint64 cellMemory() const;

    // The statistics that the cells report through their mesh.
    void activeCellUpdated(KvCellType type, bool active);
    void ghostNodesUpdated(int numGhostNodes, int totalNumNodes);
    // The first property set that holds a property of that name, or -1.
    int propertySetIndex(const QString& name) const;
    // Appends a cell group.
    void addGroup(const QString& name, const QVector<int>& cellIds);
    // 0 for an unknown group.
    int numCellsInGroup(int group) const;
    // The id of cell i of a group, or -1.
    int groupCellId(int group, int i) const;

    // The index 0 .. kvpNumHOrderSets - 1 of the order set (P, Q) in _hTable, entering it when it
    // is new; -1 when a new set no longer fits.
    static int hierarchicalOrderIndex(int P, int Q);
    static QPair<int, int> _hTable[kvpNumHOrderSets];  // (P, Q); (0, 0) when free

    int _numActiveCells = 0;
    int _numCellTypes[KvNumCellTypes] = {};
    int _numActiveCellTypes[KvNumCellTypes] = {};
    int _maxNumCellNodes = 0;
    int _maxNumCellGhostNodes = 0;
    int _maxTotalNumCellNodes = 0;
    bool _useGhostNodes = false;
    QStringList _groupNames;
    QList<int> _groupSizes;
    QList<QVector<int>> _groupCells;
    QMap<QString, KvCellBoundary*> _boundaries;  // owned
    QList<KvPropertySet*> _propertySets;         // owned; set them before adding cells
    int _hOrderIndex = -1;

private:
    struct Store;
    bool addCell(KvCellMesh* mesh, KvCellType type, int propertyIndex, const int* nodes, KvCellAllocator allocator);
    void count(const KvCell* cell, int step);
    void reset();
    int numPropertySlots() const;

    std::shared_ptr<Store> _store;  // owns the cells and their storage
    QVector<KvCell*> _cells;
};
