/*
 * Reads a cell property for one cell. The cell's property index for this accessor's set picks the
 * table row. A row that varies with position is evaluated at xi's location in the cell, at the
 * locator's time.
 */
#include "KvCellAccessor.h"

#include "KvCell.h"
#include "KvPointLocator.h"

KvCellAccessor::KvCellAccessor(const KvValueTable& table, int propertySet, const KvPointLocator* locator)
    : _table(table), _propertySet(propertySet), _locator(locator)
{
}

const double* KvCellAccessor::valueAt(const KvCell* cell, const arma::vec* xi, int) const
{
    const int row = cell->propertyIndex(_propertySet);
    // Constant rows need no position, so the locator is not consulted and the table receives no
    // coordinates and time 0.
    if (_table.isConstant(row))
        return _table.value(row, nullptr, 0, 0.0, _buffer);
    // The table receives as many coordinates as the locator's position has.
    const arma::vec x = _locator->position(cell, xi);
    return _table.value(row, x.memptr(), int(x.n_elem), _locator->time(), _buffer);
}

double KvCellAccessor::scalarValueAt(const KvCell* cell, const arma::vec* xi, int point) const
{
    return valueAt(cell, xi, point)[0];
}

void KvCellAccessor::vectorValueAt(const KvCell* cell, const arma::vec* xi, arma::vec& v, int point) const
{
    toVector(valueAt(cell, xi, point), v);
}

void KvCellAccessor::matrixValueAt(const KvCell* cell, const arma::vec* xi, arma::mat& m, int point) const
{
    toMatrix(valueAt(cell, xi, point), m);
}
