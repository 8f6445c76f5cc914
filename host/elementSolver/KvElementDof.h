#pragma once

#include "KvCellType.h"

#include <QList>
#include <QVector>

// Which degrees of freedom each node of a cell type carries (a node may carry none).
class KvElementDof
{
public:
    // Every node of the type carries the given degrees of freedom.
    KvElementDof(KvCellType type, const QList<int>& dofs);

    KvCellType type() const { return _type; }
    int numNodes() const { return _nodeDofs.size(); }
    void setNodeDof(int node, const QList<int>& dofs);
    const QList<int>& nodeDofs(int node) const { return _nodeDofs[node]; }
    // The nodes that carry degrees of freedom, in node order.
    QList<int> nodesWithDofs() const;

private:
    KvCellType _type;
    QVector<QList<int>> _nodeDofs;
};
