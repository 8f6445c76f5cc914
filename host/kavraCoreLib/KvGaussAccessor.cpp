/*
 * Forwards reads and writes of integration-point values to the set, keyed by the cell's id and the
 * point index; the natural point is ignored.
 */
#include "KvGaussAccessor.h"

#include "KvCell.h"
#include "KvGaussValueSet.h"

KvGaussAccessor::KvGaussAccessor(KvGaussValueSet* set) : _set(set) {}

const KvValueInfo* KvGaussAccessor::info() const
{
    return &_set->info();
}

const double* KvGaussAccessor::valueAt(const KvCell* cell, int point, const arma::vec*) const
{
    return _set->value(cell->id(), point);
}

double KvGaussAccessor::scalarValueAt(const KvCell* cell, int point, const arma::vec* xi) const
{
    const double* v = valueAt(cell, point, xi);
    // A cell or point outside the set reads as 0.
    return v ? v[0] : 0.0;
}

void KvGaussAccessor::vectorValueAt(const KvCell* cell, int point, const arma::vec* xi, arma::vec& v) const
{
    const double* values = valueAt(cell, point, xi);
    if (values)
        toVector(values, v);
    else
        v.zeros(arma::uword(_set->valueSize()));
}

bool KvGaussAccessor::setValue(const KvCell* cell, int point, const double* values)
{
    double* target = _set->value(cell->id(), point);
    if (!target)
        return false;
    // Copies exactly valueSize doubles from values.
    std::copy(values, values + _set->valueSize(), target);
    return true;
}

bool KvGaussAccessor::setScalarValue(const KvCell* cell, int point, double value)
{
    // The size check comes first, so a set of larger values is never written.
    return _set->valueSize() == 1 && setValue(cell, point, &value);
}
