/*
 * Keeps a cell mesh's cells and their statistics. addCells parses a flat definition, and addCell
 * makes each cell through the allocator, handing it node and property storage taken from two int
 * pools; count then updates the per-type totals and the node maxima. The cells are owned by a
 * Store that copies share through a shared pointer, while _cells is each copy's own id-to-cell
 * view. reset swaps in a fresh Store, so a copy still holding the old one keeps its cells.
 */
#include "KvpCellMeshData.h"

#include "KvCell.h"
#include "KvCellBoundary.h"
#include "KvCellMesh.h"
#include "KvPropertySet.h"
#include "KvpIntPool.h"
#include "KvpOwnedPointers.h"
#include "KvpStateCount.h"

#include <algorithm>
#include <vector>

namespace {
// Key under which the dump control map records the cell count.
const char* const numCellsKey = "CellMeshData_numCells";
}

// Owns every cell that was made or taken over, including ones replaced by setCell, and the int
// pools that the cells' node and property pointers point into.
struct KvpCellMeshData::Store
{
    std::vector<std::unique_ptr<KvCell>> cells;
    KvpIntPool nodes;
    KvpIntPool properties;
};

// Shared by every cell mesh data of the process; hierarchicalOrderIndex fills entries front to
// back, so the free (0, 0) slots it leaves follow the used ones.
QPair<int, int> KvpCellMeshData::_hTable[kvpNumHOrderSets];

KvpCellMeshData::KvpCellMeshData() : _store(std::make_shared<Store>()) {}

// Starts from an empty Store so that operator= finds valid members to release before it shares the
// other's Store.
KvpCellMeshData::KvpCellMeshData(const KvpCellMeshData& other) : KvpCellMeshData()
{
    *this = other;
}

KvpCellMeshData& KvpCellMeshData::operator=(const KvpCellMeshData& other)
{
    if (this == &other)
        return *this;
    // Boundaries and property sets are owned, so this object's are deleted and the other's cloned
    // rather than shared.
    kvpDeleteAll(_boundaries);
    kvpDeleteAll(_propertySets);
    _numActiveCells = other._numActiveCells;
    std::copy(std::begin(other._numCellTypes), std::end(other._numCellTypes), _numCellTypes);
    std::copy(std::begin(other._numActiveCellTypes), std::end(other._numActiveCellTypes), _numActiveCellTypes);
    _maxNumCellNodes = other._maxNumCellNodes;
    _maxNumCellGhostNodes = other._maxNumCellGhostNodes;
    _maxTotalNumCellNodes = other._maxTotalNumCellNodes;
    _useGhostNodes = other._useGhostNodes;
    _groupNames = other._groupNames;
    _groupSizes = other._groupSizes;
    _groupCells = other._groupCells;
    _boundaries = kvpCloned(other._boundaries);
    _propertySets = kvpCloned(other._propertySets);
    _hOrderIndex = other._hOrderIndex;
    // The Store and the cell pointers are shared, not cloned, so both objects point to the same
    // cell objects.
    _store = other._store;
    _cells = other._cells;
    return *this;
}

KvpCellMeshData::~KvpCellMeshData()
{
    qDeleteAll(_boundaries);
    qDeleteAll(_propertySets);
}

int KvpCellMeshData::addCells(KvCellMesh* mesh, int* cells, KvCellAllocator allocator, QList<KvValueInfo*>)
{
    // Rejects a missing definition or a negative count; an allocator is needed only when there are
    // cells to make.
    if (!cells || cells[0] < 0 || (cells[0] > 0 && !allocator))
        return -1;
    const int first = numCells();
    // Reserves room for every cell up front, so appending does not reallocate during the loop.
    increaseNumCells(cells[0]);
    const int* item = cells + 1;
    for (int c = 0; c < cells[0]; ++c) {
        // Example: a Tri3 entry holds its type, its property index and three nodes, so item moves
        // on by 2 + 3 ints; an unknown type gives n = -1 and stops with -1 before that size is
        // used.
        const int n = kvpCellNumNodes(item[0]);
        if (n < 0 || !addCell(mesh, KvCellType(item[0]), item[1], item + 2, allocator))
            return -1;
        item += 2 + n;
    }
    return first;
}

bool KvpCellMeshData::addCell(KvCellMesh* mesh, KvCellType type, int propertyIndex, const int* nodes,
                              KvCellAllocator allocator)
{
    const int n = kvpCellNumNodes(type);
    // Every cell gets at least one property slot, even when the mesh has no property set.
    const int propertySlots = numPropertySlots();
    int* nodeStorage = allocCellNodes(n);
    int* properties = _store->properties.take(propertySlots);
    std::unique_ptr<KvCell> cell(allocator(type, _hOrderIndex, numCells(), nodeStorage, properties));
    // The made cell must match the requested type and node count. Only its index into property set
    // 0 is given, and none at all when there is no set.
    const bool kept = cell && cell->type() == type && cell->numNodes() == n
                      && cell->setPropertyIndices(&propertyIndex, std::min(1, _propertySets.size()), mesh)
                      && cell->setNodes(nodes, mesh);
    // The refused cell is deleted first, and then exactly the ints just taken go back, so the next
    // cell reuses them.
    if (!kept) {
        cell.reset();
        adjustCellNodes(n);
        _store->properties.giveBack(propertySlots);
        return false;
    }
    // _cells holds the raw pointer for lookup by id, while the Store keeps ownership.
    _cells.append(cell.get());
    count(cell.get(), 1);
    _store->cells.push_back(std::move(cell));
    return true;
}

// step is +1 or -1; the counts follow it, but the node maxima only grow, so removing a cell never
// lowers them.
void KvpCellMeshData::count(const KvCell* cell, int step)
{
    const KvCellType type = cell->type();
    _numCellTypes[type] += step;
    if (cell->isActive()) {
        _numActiveCells += step;
        _numActiveCellTypes[type] += step;
    }
    _maxNumCellNodes = std::max(_maxNumCellNodes, cell->numNodes());
    ghostNodesUpdated(cell->numGhostNodes(), cell->totalNumNodes());
}

int KvpCellMeshData::numPropertySlots() const
{
    return std::max(1, _propertySets.size());
}

int* KvpCellMeshData::allocCellNodes(int n)
{
    return _store->nodes.take(n);
}

void KvpCellMeshData::adjustCellNodes(int n)
{
    _store->nodes.giveBack(n);
}

void KvpCellMeshData::reset()
{
    // Installs a fresh Store rather than emptying the old one, because a copy may still share it.
    _store = std::make_shared<Store>();
    _cells.clear();
    _numActiveCells = 0;
    std::fill(std::begin(_numCellTypes), std::end(_numCellTypes), 0);
    std::fill(std::begin(_numActiveCellTypes), std::end(_numActiveCellTypes), 0);
    _maxNumCellNodes = 0;
    _maxNumCellGhostNodes = 0;
    _maxTotalNumCellNodes = 0;
    _groupNames.clear();
    _groupSizes.clear();
    _groupCells.clear();
    kvpDeleteAll(_boundaries);
    kvpDeleteAll(_propertySets);
}

void KvpCellMeshData::clear(KvCellMesh* mesh)
{
    reset();
    if (mesh)
        mesh->clearCellAttributeSets();
}

void KvpCellMeshData::releaseMemory()
{
    reset();
    // After reset, squeeze also gives back the capacity of the pointer vector.
    _cells.squeeze();
}

const KvCell* KvpCellMeshData::cell(int id) const
{
    // The unsigned cast turns a negative id into a very large value, so one comparison rejects
    // both ends.
    return unsigned(id) < unsigned(_cells.size()) ? _cells[id] : nullptr;
}

KvCell* KvpCellMeshData::cell(int id)
{
    return unsigned(id) < unsigned(_cells.size()) ? _cells[id] : nullptr;
}

bool KvpCellMeshData::setCell(int id, KvCell* cell)
{
    if (!cell || !this->cell(id))
        return false;
    // The old cell is uncounted before the swap and the new one counted after it; the old one
    // stays in the Store, which also takes the new one.
    count(_cells[id], -1);
    _cells[id] = cell;
    count(cell, 1);
    _store->cells.emplace_back(cell);
    return true;
}

int KvpCellMeshData::numCells() const
{
    return _cells.size();
}

void KvpCellMeshData::increaseNumCells(int n)
{
    if (n > 0) {
        // Both containers grow together because each kept cell is appended to both.
        _cells.reserve(_cells.size() + n);
        _store->cells.reserve(_store->cells.size() + size_t(n));
    }
}

QVector<int> KvpCellMeshData::cellNodes(int id) const
{
    QVector<int> nodes;
    if (const KvCell* c = cell(id))
        for (int i = 0; i < c->totalNumNodes(); ++i)
            nodes.append(c->node(i));
    return nodes;
}

QVector<int> KvpCellMeshData::cellProperties(int id) const
{
    QVector<int> indices;
    if (const KvCell* c = cell(id))
        for (int set = 0; set < _propertySets.size(); ++set)
            indices.append(c->propertyIndex(set));
    return indices;
}

quint64 KvpCellMeshData::cellGroupsMemory() const
{
    quint64 ids = 0;
    for (const QVector<int>& group : _groupCells)
        ids += quint64(group.size());
    // Only the stored cell ids are counted, not the names or the container overhead.
    return ids * sizeof(int);
}

quint64 KvpCellMeshData::cellBoundariesMemory() const
{
    quint64 borders = 0;
    for (const KvCellBoundary* boundary : _boundaries)
        borders += quint64(boundary->borders().size());
    return borders * sizeof(KvCellBoundary::Border);
}

bool KvpCellMeshData::addStateGeometryData(KvSimulationData*, KvMesh*, KvCellAllocator, KvStateDump*, int)
{
    return true;
}

bool KvpCellMeshData::fillDumpControlMapData(KvMesh*, QMap<QString, QVariant>* map, const KvLogCategory&)
{
    map->insert(numCellsKey, numCells());
    return true;
}

bool KvpCellMeshData::dumpControlMapDataLoaded(KvMesh*, QMap<QString, QVariant>* map, const KvLogCategory& logger)
{
    return kvpSameStateCount(*map, numCellsKey, numCells(), logger);
}

quint64 KvpCellMeshData::cellMemory() const
{
    // Each cell slot costs one raw pointer in _cells and one owning pointer in the Store, on top
    // of the pooled ints.
    return _store->nodes.memory() + _store->properties.memory()
           + quint64(_cells.size()) * (sizeof(KvCell*) + sizeof(std::unique_ptr<KvCell>));
}

void KvpCellMeshData::activeCellUpdated(KvCellType type, bool active)
{
    // Only the active totals move; the per-type totals of all cells do not change with activation.
    const int step = active ? 1 : -1;
    _numActiveCells += step;
    _numActiveCellTypes[type] += step;
}

void KvpCellMeshData::ghostNodesUpdated(int numGhostNodes, int totalNumNodes)
{
    _maxNumCellGhostNodes = std::max(_maxNumCellGhostNodes, numGhostNodes);
    _maxTotalNumCellNodes = std::max(_maxTotalNumCellNodes, totalNumNodes);
}

int KvpCellMeshData::propertySetIndex(const QString& name) const
{
    for (int i = 0; i < _propertySets.size(); ++i)
        if (_propertySets[i]->holds(name))
            return i;
    return -1;
}

void KvpCellMeshData::addGroup(const QString& name, const QVector<int>& cellIds)
{
    _groupNames.append(name);
    _groupSizes.append(cellIds.size());
    _groupCells.append(cellIds);
}

int KvpCellMeshData::numCellsInGroup(int group) const
{
    return unsigned(group) < unsigned(_groupSizes.size()) ? _groupSizes[group] : 0;
}

int KvpCellMeshData::groupCellId(int group, int i) const
{
    // numCellsInGroup is 0 for an unknown group, so every i fails the test and -1 comes back.
    return i >= 0 && i < numCellsInGroup(group) ? _groupCells[group][i] : -1;
}

int KvpCellMeshData::hierarchicalOrderIndex(int P, int Q)
{
    // Scans for the set and stops at the first free slot, entering the set there. Example: on an
    // empty table, (2, 3) takes slot 0, asking for it again finds slot 0, and (4, 4) then takes
    // slot 1. A fourth distinct set after three gives -1.
    const QPair<int, int> set(P, Q);
    for (int i = 0; i < kvpNumHOrderSets; ++i) {
        if (_hTable[i] == set)
            return i;
        if (_hTable[i] == QPair<int, int>(0, 0)) {
            _hTable[i] = set;
            return i;
        }
    }
    return -1;
}
