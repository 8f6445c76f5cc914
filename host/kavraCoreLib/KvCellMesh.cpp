/*
 * Supplies the cell mesh's default answers: topology, group and cell-adding queries return empty
 * lists, zero, null or -1 unless a subclass overrides them. It also caches the shortest and
 * longest edge length. Both fields start at -1, the first call of either getter measures every
 * edge once and fills both, and clearCellStatistics resets them to -1 so the next call measures
 * again.
 */
#include "KvCellMesh.h"

#include "KvCell.h"
#include "KvValueAccessor.h"
#include "Unit.h"

#include <cmath>
#include <limits>
#include <memory>

KvCell* KvCellMesh::adjacentCell(KvCell*, int)
{
    return nullptr;
}

const KvCell* KvCellMesh::adjacentCell(const KvCell*, int) const
{
    return nullptr;
}

int KvCellMesh::nodeNodesValence(int) const
{
    return 0;
}

int KvCellMesh::nodeCellsValence(int) const
{
    return 0;
}

QList<int> KvCellMesh::nodeNodesBall(int) const
{
    return {};
}

QList<KvCell*> KvCellMesh::nodeCellsBall(int)
{
    return {};
}

QList<const KvCell*> KvCellMesh::nodeCellsBall(int) const
{
    return {};
}

int KvCellMesh::maxNumCellGhostNodes() const
{
    return 0;
}

int KvCellMesh::maxTotalNumCellNodes() const
{
    // With no ghost nodes per cell by default, the total is the regular maximum.
    return maxNumCellNodes();
}

void KvCellMesh::ghostNodesUpdated(int, int) {}

void KvCellMesh::computeEdgeLengths() const
{
    // Coordinates are asked for in metres, so both statistics are in metres; a null accessor stops
    // the loop before any cell is read.
    std::unique_ptr<KvValueAccessor> coords(nodeCoordAccessor(Unit("m"), logger()));
    _edgeMin = std::numeric_limits<double>::max();
    _edgeMax = 0.0;
    for (int id = 0; coords && id < numCells(); ++id) {
        const KvCell* c = cell(id);
        const KvCellGeometry g = c->geometry();
        for (int e = 0; e < g.numEdges(); ++e) {
            // Only the edge's first two nodes, its vertices, are used, so each length is the
            // straight chord between them.
            const double* a = coords->value(c->node(g.edgeNode(e, 0)));
            const double* b = coords->value(c->node(g.edgeNode(e, 1)));
            double sum = 0.0;
            for (int k = 0; k < coords->valueSize(); ++k)
                sum += (b[k] - a[k]) * (b[k] - a[k]);
            _edgeMin = std::min(_edgeMin, std::sqrt(sum));
            _edgeMax = std::max(_edgeMax, std::sqrt(sum));
        }
    }
    // When nothing was measured (no accessor, no cells or edges, or only zero-length edges) the
    // minimum would stay the largest double; it is set to 0 so both getters return 0.
    if (_edgeMax == 0.0)
        _edgeMin = 0.0;
}

double KvCellMesh::edgeMinLength() const
{
    if (_edgeMin < 0.0)
        computeEdgeLengths();
    return _edgeMin;
}

double KvCellMesh::edgeMaxLength() const
{
    if (_edgeMax < 0.0)
        computeEdgeLengths();
    return _edgeMax;
}

void KvCellMesh::clearCellStatistics()
{
    _edgeMin = -1.0;
    _edgeMax = -1.0;
}

QStringList KvCellMesh::cellGroupIds()
{
    return {};
}

int KvCellMesh::numCellsInGroup(int) const
{
    return 0;
}

KvCell* KvCellMesh::cellInGroup(int, int)
{
    return nullptr;
}

const KvCell* KvCellMesh::cellInGroup(int, int) const
{
    return nullptr;
}

int KvCellMesh::addCells(int*)
{
    return -1;
}

QList<int> KvCellMesh::addedCells()
{
    return {};
}

void KvCellMesh::clearAddedCells() {}

void KvCellMesh::clearCellAttributeSets() {}
