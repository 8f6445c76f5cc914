/*
 * Loads a mesh from a Lua table in stages. It reads the table into a KvpMeshTable, checks each
 * cell's shape and optionally refuses duplicate cells. Then it empties the mesh and fills, in
 * order, nodes, ghost nodes, node sets, cells, cell ghost nodes, groups and borders. The mesh is
 * untouched until the reading and the checks pass; a failure after that point leaves it partly
 * filled. Every failure is logged as a Failure with a common prefix and returns false.
 */
#include "KvpMeshLoader.h"

#include "KvCell.h"
#include "KvCellGeometry.h"
#include "KvCellMesh.h"
#include "KvNodeSet.h"
#include "KvPropertySet.h"
#include "KvValueAccessor.h"
#include "KvValueSet.h"
#include "KvpCellMeshData.h"
#include "KvpCellShapeCheck.h"
#include "KvpDuplicateCells.h"
#include "KvpMeshData.h"
#include "KvpMeshTableReader.h"
#include "LuaStackBalancer.h"
#include "LuaTable.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>

KvpMeshLoader::KvpMeshLoader(KvSimulationData* simulationData, const KvLogCategory& logger)
    : _simulationData(simulationData), _logger(logger)
{
}

KvpMeshLoader::~KvpMeshLoader() = default;

bool KvpMeshLoader::fail(const QString& text) const
{
    _logger.log(KvLogCategory::Failure, "Error loading mesh: " + text);
    return false;
}

bool KvpMeshLoader::loadMeshData(LuaTable& table, KvMesh* mesh, KvpMeshData* nodeData, KvpCellMeshData* cellData,
                                 KvCellAllocator allocator)
{
    if (!mesh || !nodeData)
        return fail(QStringLiteral("no mesh to load into"));
    // A mesh with nodes only may pass no cell data, but cell data needs a host mesh that has
    // cells.
    KvCellMesh* cellMesh = dynamic_cast<KvCellMesh*>(mesh);
    if (cellData && !cellMesh)
        return fail(QStringLiteral("cell data for a mesh without cells"));
    if (!table.isValid())
        return fail(QStringLiteral("the mesh definition is not a table"));
    KvpMeshTable contents;
    {
        LuaStackBalancer balance(table.state());
        // The table is pushed so the reader can address it at index -1.
        table.push();
        KvpMeshTableReader reader(table.state(), -1);
        // Cells are only read when there is cell data to put them in.
        if (!reader.read(contents, cellData != nullptr))
            return fail(reader.error());
    }
    if (!checkCells(contents))
        return false;
    // Emptied first, the mesh numbers its nodes and cells as the table does.
    if (cellData)
        cellData->clear(cellMesh);
    nodeData->clear(mesh);
    return loadNodes(contents, mesh, nodeData) && (!cellData || loadCells(contents, cellMesh, cellData, allocator));
}

bool KvpMeshLoader::checkCells(const KvpMeshTable& table) const
{
    // The cell list has one leading word, and each record is two header words followed by its
    // nodes: a 3-node cell at next = 1 has its nodes at words 3 to 5, and the next record starts
    // at 6.
    size_t next = 1;
    for (int c = 0; c < table.numCells(); ++c) {
        const KvCellType type = table.cellTypes[size_t(c)];
        const int numNodes = KvCellGeometry(type).numNodes();
        const int* nodes = table.cells.data() + next + 2;
        next += 2 + size_t(numNodes);
        const QString problem = kvpCellShapeProblem(type, nodes, numNodes, table.nodes, table.dimension);
        // The first problem ends the check; cells are reported 1-based.
        if (!problem.isEmpty())
            return fail(QStringLiteral("cell %1 (type %2, a %3) cannot be used: %4")
                            .arg(c + 1)
                            .arg(int(type))
                            .arg(KvCellGeometry(type).name(), problem));
    }
    // The duplicate scan only runs when _refusesDuplicateCells is set.
    if (!_refusesDuplicateCells)
        return true;
    // again is the later cell and first is the earlier cell it repeats, both 0-based.
    const auto [again, first] = kvpDuplicateCell(table);
    if (again < 0)
        return true;
    const KvCellType type = table.cellTypes[size_t(again)];
    return fail(QStringLiteral("cell %1 (type %2, a %3) cannot be used: it has the same nodes as cell %4")
                    .arg(again + 1)
                    .arg(int(type))
                    .arg(KvCellGeometry(type).name())
                    .arg(first + 1));
}

bool KvpMeshLoader::loadNodes(const KvpMeshTable& table, KvMesh* mesh, KvpMeshData* nodeData) const
{
    const int dimension = table.dimension;
    // Set before any nodes are added, so the new coordinate rows have the table's dimension and
    // unit.
    nodeData->setCoordInfo(dimension, table.unit);
    if (nodeData->addNodes(mesh, table.numNodes(), 0, {}) < 0
        || nodeData->addGhostNodes(mesh, table.numGhostNodes(), {}) < 0)
        return fail(QStringLiteral("the mesh refused %1 nodes and %2 ghost nodes")
                        .arg(table.numNodes())
                        .arg(table.numGhostNodes()));
    // The accessor is requested in the table's unit, so each written coordinate is converted to
    // the stored unit.
    const std::unique_ptr<KvValueAccessor> coords(mesh->nodeCoordAccessor(Unit(table.unit), _logger));
    // Node i's coordinates start at i * dimension in the flat array.
    for (int i = 0; i < table.numNodes(); ++i)
        if (!coords || !coords->setValue(i, &table.nodes[size_t(i * dimension)]))
            return fail(QStringLiteral("the mesh refused the coordinates of node %1").arg(i + 1));
    // Ghost coordinates are copied straight into the ghost rows, bypassing the accessor and its
    // unit conversion.
    std::copy(table.ghostNodes.begin(), table.ghostNodes.end(), nodeData->ghostCoordinates()->value(0));
    for (auto it = table.nodeSets.cbegin(); it != table.nodeSets.cend(); ++it)
        nodeData->_nodeSets.insert(it.key(), new KvNodeSet(it.key(), it.value()));
    return true;
}

bool KvpMeshLoader::loadCells(KvpMeshTable& table, KvCellMesh* mesh, KvpCellMeshData* cellData,
                              KvCellAllocator allocator) const
{
    // The single "material" property set, sized by the table's largest material number, is added
    // before the cells that refer to it.
    cellData->_propertySets.append(new KvPropertySet(QStringLiteral("material"), table.maxMaterial));
    if (cellData->addCells(mesh, table.cells.data(), allocator, {}) < 0) {
        // After a refusal the cell count equals the number of cells accepted, which is the refused
        // cell's 0-based index.
        const int refused = cellData->numCells();
        return fail(QStringLiteral("cell %1 of type %2 was refused by the mesh")
                        .arg(refused + 1)
                        .arg(table.cellTypes[size_t(refused)]));
    }
    // Ghost nodes are attached only after every cell exists; a negative answer means the cell
    // refused the ghost node.
    for (const auto& [cell, ghost] : table.cellGhostNodes)
        if (cellData->cell(cell)->addGhostNode(ghost, mesh) < 0)
            return fail(
                QStringLiteral("cell %1 takes no ghost nodes: the mesh does not use ghost nodes").arg(cell + 1));
    // Groups are added in the table's order, which fixes each group's index.
    for (int g = 0; g < table.groupNames.size(); ++g)
        cellData->addGroup(table.groupNames[g], table.groupCells[g]);
    for (auto it = table.borders.cbegin(); it != table.borders.cend(); ++it)
        cellData->_boundaries.insert(it.key(), new KvCellBoundary(it.key(), it.value()));
    return true;
}
