#pragma once

#include "KvCellBoundary.h"
#include "KvCellType.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <utility>
#include <vector>

// A mesh table as read from Lua, every number 0-based: what the loader puts into a mesh.
struct KvpMeshTable
{
    int dimension = 0;  // 2 or 3
    QString unit;
    std::vector<double> nodes;                        // dimension coordinates per node
    std::vector<double> ghostNodes;                   // dimension coordinates per ghost node
    std::vector<int> cells{0};                        // the cell definition of KvpCellMeshData::addCells
    std::vector<KvCellType> cellTypes;                // per cell
    std::vector<std::pair<int, int>> cellGhostNodes;  // (cell, ghost node) in the table's order
    int maxMaterial = 1;
    QStringList groupNames;
    QList<QVector<int>> groupCells;
    QMap<QString, QVector<int>> nodeSets;
    QMap<QString, QVector<KvCellBoundary::Border>> borders;

    int numNodes() const { return dimension > 0 ? int(nodes.size()) / dimension : 0; }
    int numGhostNodes() const { return dimension > 0 ? int(ghostNodes.size()) / dimension : 0; }
    int numCells() const { return int(cellTypes.size()); }
};
