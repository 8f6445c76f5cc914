/*
 * Accesses a value set's items by index through the base class conversions. When no unit name is
 * given, the set's own unit is used.
 */
#include "KvValueSetAccessor.h"

#include "KvValueSet.h"

KvValueSetAccessor::KvValueSetAccessor(KvValueSet* set, const KvLogCategory& logger, UnitConverter* converter,
                                       const QString& unitName)
    : KvValueAccessorBase(set->infoPointer(), logger, converter,
                          unitName.isEmpty() ? set->info().unit() : unitName),
      _set(set)
{
}

int KvValueSetAccessor::size() const
{
    return _set->size();
}

const double* KvValueSetAccessor::valueAt(int index, const arma::Col<double>*) const
{
    // Out-of-range indices give null. Stored values are converted on the way out, into the shared
    // buffer.
    return contains(index) ? convertToAccessorUnit(_set->value(index)) : nullptr;
}

bool KvValueSetAccessor::setValue(int index, const double* values)
{
    if (!contains(index) || !values)
        return false;
    // Converts back to the stored unit directly into the set's memory.
    convertFromAccessorUnit(values, _set->value(index));
    return true;
}
