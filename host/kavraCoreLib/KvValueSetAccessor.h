#pragma once

#include "KvValueAccessorBase.h"

class KvValueSet;

// Reads and writes the items of a value set, converting units when asked to.
class KvValueSetAccessor : public KvValueAccessorBase
{
public:
    KvValueSetAccessor(KvValueSet* set, const KvLogCategory& logger, UnitConverter* converter = nullptr,
                       const QString& unitName = QString());

    int size() const override;
    const double* valueAt(int index, const arma::Col<double>* point = nullptr) const override;
    bool setValue(int index, const double* values) override;

private:
    bool contains(int index) const { return index >= 0 && index < size(); }
    KvValueSet* _set;
};
