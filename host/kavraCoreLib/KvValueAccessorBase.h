#pragma once

#include "KvLogCategory.h"
#include "KvValueAccessor.h"

#include <memory>
#include <vector>

class UnitConverter;

// An accessor that converts between the unit its data is stored in and the unit it was asked
// for. It owns the converter it is given (null: no conversion) and builds the way back.
class KvValueAccessorBase : public KvValueAccessor
{
public:
    KvValueAccessorBase(KvValueInfo* info, const KvLogCategory& logger, UnitConverter* converter,
                        const QString& unitName);
    ~KvValueAccessorBase() override;

    KvValueInfo* info() const override { return _info; }
    Unit unit() override { return Unit(_unitName); }

protected:
    const double* convertToAccessorUnit(const double* values) const override;
    double convertToAccessorUnit(double value) const override;
    void convertFromAccessorUnit(const double* values, double* out) const override;
    void convertFromAccessorUnit(double value, double* out) const override;

    const UnitConverter* toAccessorUnit() const { return _toAccessor.get(); }
    const UnitConverter* fromAccessorUnit() const { return _fromAccessor.get(); }
    const KvLogCategory& logger() const { return _logger; }

    mutable std::vector<double> convData;  // converted values handed out by valueAt

private:
    KvValueInfo* _info;
    KvLogCategory _logger;
    std::unique_ptr<UnitConverter> _toAccessor;
    std::unique_ptr<UnitConverter> _fromAccessor;
    QString _unitName;
};
