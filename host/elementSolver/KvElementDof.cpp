/*
 * Keeps one list of degrees of freedom per node, sized by the cell type's node count and set to
 * one list for all nodes at first.
 */
#include "KvElementDof.h"

#include "KvCellGeometry.h"

KvElementDof::KvElementDof(KvCellType type, const QList<int>& dofs)
    : _type(type), _nodeDofs(KvCellGeometry(type).numNodes(), dofs)
{
}

void KvElementDof::setNodeDof(int node, const QList<int>& dofs)
{
    // Node indices outside the type's nodes are ignored.
    if (node >= 0 && node < _nodeDofs.size())
        _nodeDofs[node] = dofs;
}

QList<int> KvElementDof::nodesWithDofs() const
{
    QList<int> nodes;
    for (int i = 0; i < _nodeDofs.size(); ++i)
        if (!_nodeDofs[i].isEmpty())
            nodes << i;
    return nodes;
}
