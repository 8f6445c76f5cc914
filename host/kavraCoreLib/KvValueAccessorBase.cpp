/*
 * Gives accessors unit conversion through a pair of converters: the one given, which takes stored
 * values to the accessor unit, and its inverse, which takes them back. Converted reads land in
 * convData, which is sized to one item, so each read overwrites the last.
 */
#include "KvValueAccessorBase.h"

#include "KvValueInfo.h"
#include "UnitConverter.h"

KvValueAccessorBase::KvValueAccessorBase(KvValueInfo* info, const KvLogCategory& logger,
                                         UnitConverter* converter, const QString& unitName)
    : _info(info), _logger(logger), _toAccessor(converter),
      _fromAccessor(converter ? converter->inverse() : nullptr), _unitName(unitName)
{
    // One item's worth of doubles. Both conversion directions use this size as their element
    // count.
    convData.resize(size_t(info ? info->valueSize() : 0));
}

KvValueAccessorBase::~KvValueAccessorBase() = default;

const double* KvValueAccessorBase::convertToAccessorUnit(const double* values) const
{
    // Without a converter, or for a null pointer, the stored values are returned directly rather
    // than a copy.
    if (!_toAccessor || !values)
        return values;
    // The result is valid only until the next conversion on this accessor.
    _toAccessor->convertArray(values, convData.data(), int(convData.size()));
    return convData.data();
}

double KvValueAccessorBase::convertToAccessorUnit(double value) const
{
    return _toAccessor ? _toAccessor->convert(value) : value;
}

void KvValueAccessorBase::convertFromAccessorUnit(const double* values, double* out) const
{
    // Writes straight into the caller's buffer, which must hold valueSize() doubles.
    if (_fromAccessor)
        _fromAccessor->convertArray(values, out, int(convData.size()));
    else
        std::copy(values, values + convData.size(), out);
}

void KvValueAccessorBase::convertFromAccessorUnit(double value, double* out) const
{
    *out = _fromAccessor ? _fromAccessor->convert(value) : value;
}
