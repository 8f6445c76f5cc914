/*
 * Reads a boundary condition's value for one item of one entry. The entry picks the table row.
 * When that row varies with position, it is evaluated at the locator's time, either at the item's
 * node or at a point in the item's cell. The scalar, vector and matrix readers all go through
 * valueAt.
 */
#include "KvBoundaryConditionAccessor.h"

#include "KvBoundaryCondition.h"
#include "KvCellMesh.h"
#include "KvPointLocator.h"

KvBoundaryConditionAccessor::KvBoundaryConditionAccessor(const KvValueTable& table,
                                                         const KvBoundaryCondition* condition,
                                                         const KvCellMesh* mesh, const KvPointLocator* locator)
    : _table(table), _condition(condition), _mesh(mesh), _locator(locator)
{
}

arma::vec KvBoundaryConditionAccessor::position(int entry, int item, const arma::vec* xi) const
{
    // Only node conditions ignore xi; every other kind treats its items as cells.
    if (_condition->kind() == KvBoundaryCondition::Nodes)
        return _locator->nodePosition(_condition->node(entry, item));
    return _locator->position(_mesh->cell(_condition->cell(entry, item)), xi);
}

const double* KvBoundaryConditionAccessor::valueAt(int entry, int item, const arma::vec* xi) const
{
    // Constant rows skip the position lookup, so the table receives no coordinates and time 0.
    if (_table.isConstant(entry))
        return _table.value(entry, nullptr, 0, 0.0, _buffer);
    const arma::vec x = position(entry, item, xi);
    return _table.value(entry, x.memptr(), int(x.n_elem), _locator->time(), _buffer);
}

double KvBoundaryConditionAccessor::scalarValueAt(int entry, int item, const arma::vec* xi) const
{
    return valueAt(entry, item, xi)[0];
}

void KvBoundaryConditionAccessor::vectorValueAt(int entry, int item, const arma::vec* xi, arma::vec& v) const
{
    toVector(valueAt(entry, item, xi), v);
}

void KvBoundaryConditionAccessor::matrixValueAt(int entry, int item, const arma::vec* xi, arma::mat& m) const
{
    toMatrix(valueAt(entry, item, xi), m);
}
