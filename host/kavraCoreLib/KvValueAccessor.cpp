/*
 * Gives the default behaviour of a value accessor on top of the four abstract members. The scalar
 * and per-dimension setters, the string formatting and the variant input are all built on valueAt
 * and setValue. The function and default-value hooks default to refusing. The unit conversion
 * hooks default to identity. An evaluation context is held here and deleted only when it is owned.
 */
#include "KvValueAccessor.h"

#include "KvMesh.h"
#include "KvValueInfo.h"
#include "KvValueSetEvalContext.h"

#include <QStringList>

#include <vector>

KvValueAccessor::~KvValueAccessor()
{
    if (_ownsContext)
        delete _context;
}

int KvValueAccessor::valueSize() const
{
    const KvValueInfo* i = info();
    // Zero without info, so the loops over components here do nothing.
    return i ? i->valueSize() : 0;
}

bool KvValueAccessor::isDefValue(int) const
{
    return false;
}

const double* KvValueAccessor::defValue() const
{
    // Sixteen zeros are shared by all accessors. Callers must not read more than that.
    static const double zeros[16] = {};
    return zeros;
}

Unit KvValueAccessor::unit()
{
    const KvValueInfo* i = info();
    return Unit(i ? i->unit() : QString());
}

// With offset 10 and size 5, index 12 gives 2, while index 16 gives 6, which is out of range, and
// so -1.
int KvValueAccessor::adjustLinearIndex(int index, int offset)
{
    const int r = index - offset;
    return r >= 0 && r < size() ? r : -1;
}

// The mesh is ignored: the index is kept as is when it is in range.
int KvValueAccessor::adjustLinearIndex(int index, const KvMesh*)
{
    return index >= 0 && index < size() ? index : -1;
}

double KvValueAccessor::scalarValueAt(int index, const arma::Col<double>* point) const
{
    const double* v = valueAt(index, point);
    return v ? v[0] : 0.0;
}

bool KvValueAccessor::setScalarValue(int index, double value)
{
    // Refused for vector and matrix values, where a single double would not fill an item.
    return valueSize() == 1 && setValue(index, &value);
}

// setValue takes a whole item, so the current values are copied, one component is replaced and the
// item is written back. Both the read and the write are in the accessor's unit, so the other
// components come back unchanged.
bool KvValueAccessor::setScalarValueAtDim(int index, int dim, double value)
{
    const int n = valueSize();
    const double* current = valueAt(index, nullptr);
    if (!current || dim < 0 || dim >= n)
        return false;
    std::vector<double> values(current, current + n);
    values[size_t(dim)] = value;
    return setValue(index, values.data());
}

bool KvValueAccessor::setValueAsDef(int)
{
    return false;
}

bool KvValueAccessor::setFunctionValue(int, KvUserFunctionEvaluator*)
{
    return false;
}

bool KvValueAccessor::setFunctionValue(int, KvUserFunction*)
{
    return false;
}

// compact is not used. A single value prints bare, several print as "{1, 2, 3}", and the unit is
// appended only when the info has a non-empty one.
QString KvValueAccessor::valueStr(int index, bool withUnit, bool, int width, char format, int precision,
                                  const arma::Col<double>* point)
{
    const double* v = valueAt(index, point);
    if (!v)
        return QString();
    QStringList parts;
    for (int i = 0; i < valueSize(); ++i)
        parts << QString("%1").arg(v[i], width, format, precision);
    QString text = parts.size() == 1 ? parts[0] : "{" + parts.join(", ") + "}";
    if (withUnit && info() && !info()->unit().isEmpty())
        text += " " + info()->unit();
    return text;
}

bool KvValueAccessor::setFunctionFromName(int, QString name, QString& error)
{
    error = QStringLiteral("no function named '%1'").arg(name);
    return false;
}

bool KvValueAccessor::setValueFromVariant(int index, const QVariant& value, bool, QString& error)
{
    std::vector<double> values;
    // A plain number becomes one value. Anything else is read as a list whose items are converted
    // to doubles. strict is not used.
    if (value.canConvert<double>() && value.type() != QVariant::List)
        values.push_back(value.toDouble());
    else
        for (const QVariant& item : value.toList())
            values.push_back(item.toDouble());
    // The count must equal valueSize before anything is written, so a wrong-sized input leaves the
    // item untouched.
    if (int(values.size()) != valueSize()) {
        error = QStringLiteral("expected %1 values, got %2").arg(valueSize()).arg(values.size());
        return false;
    }
    return setValue(index, values.data());
}

bool KvValueAccessor::isFunction(int) const
{
    return false;
}

QString KvValueAccessor::functionId(int)
{
    return QString();
}

void KvValueAccessor::setEvalContext(KvValueSetEvalContext* context, bool owned)
{
    // A context owned before the switch is deleted first. The new one is deleted later only if
    // owned is true.
    if (_ownsContext)
        delete _context;
    _context = context;
    _ownsContext = owned;
}

KvValueSetEvalContext* KvValueAccessor::evalContext() const
{
    return _context;
}

const double* KvValueAccessor::convertToAccessorUnit(const double* values) const
{
    return values;
}

double KvValueAccessor::convertToAccessorUnit(double value) const
{
    return value;
}

void KvValueAccessor::convertFromAccessorUnit(const double* values, double* out) const
{
    std::copy(values, values + valueSize(), out);
}

void KvValueAccessor::convertFromAccessorUnit(double value, double* out) const
{
    *out = value;
}
