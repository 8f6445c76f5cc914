#pragma once

#include "KvCellType.h"
#include "KvMesh.h"

#include <QStringList>

class KvCell;
class KvCellBoundary;
class KvPropertySet;

// A mesh of cells: cells by id, groups, border groups, property sets, cell statistics and the
// topology queries (the host's bodies answer nothing; meshes that know their topology answer).
// Operations in slot order.
class KvCellMesh : public KvMesh
{
    Q_OBJECT

public:
    using KvMesh::KvMesh;

    virtual int numCells() const = 0;
    virtual int numActiveCells() const = 0;
    virtual KvCell* cell(int id) = 0;
    virtual const KvCell* cell(int id) const = 0;
    virtual KvCell* adjacentCell(KvCell* cell, int edge);
    virtual const KvCell* adjacentCell(const KvCell* cell, int edge) const;
    virtual int nodeNodesValence(int node) const;
    virtual int nodeCellsValence(int node) const;
    virtual QList<int> nodeNodesBall(int node) const;
    virtual QList<KvCell*> nodeCellsBall(int node);
    virtual QList<const KvCell*> nodeCellsBall(int node) const;
    // Per KvCellType, KvNumCellTypes entries.
    virtual const int* numCellTypes() const = 0;
    virtual const int* numActiveCellTypes() const = 0;
    virtual int maxNumCellNodes() const = 0;
    virtual int maxNumCellGhostNodes() const;
    virtual int maxTotalNumCellNodes() const;
    virtual void ghostNodesUpdated(int numGhostNodes, int totalNumNodes);
    virtual void activeCellUpdated(KvCellType type, bool active) = 0;
    virtual double edgeMinLength() const;
    virtual double edgeMaxLength() const;
    virtual QStringList cellGroupIds();
    virtual int numCellsInGroup(int group) const;
    virtual KvCell* cellInGroup(int group, int i);
    virtual const KvCell* cellInGroup(int group, int i) const;
    virtual const QMap<QString, KvCellBoundary*>& cellBoundaryGroups() const = 0;
    virtual const QList<KvPropertySet*>& propertySets() const = 0;
    virtual int propertySetIndex(const QString& name) const = 0;
    // Adds cells defined as in KvpCellMeshData::addCells; returns the id of the first, or -1.
    virtual int addCells(int* cells);
    virtual QList<int> addedCells();
    virtual void clearAddedCells();
    virtual void clearCellAttributeSets();
    virtual quint64 cellMemory() const = 0;
    virtual quint64 cellGroupsMemory() const = 0;
    virtual quint64 cellBoundariesMemory() const = 0;

    // Forgets the cached cell statistics (edge lengths), after cells changed.
    void clearCellStatistics();

private:
    void computeEdgeLengths() const;
    mutable double _edgeMin = -1.0;
    mutable double _edgeMax = -1.0;
};
