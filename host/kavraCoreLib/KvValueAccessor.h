/*
 * Declares the abstract indexed interface to a value set's items. Subclasses supply size, info,
 * valueAt and setValue, and the other virtual members have defaults built on them. The protected
 * conversion hooks translate between stored and accessor units. Reads go through
 * convertToAccessorUnit and writes through convertFromAccessorUnit. An optional evaluation context
 * carries the time and the ghost-node flag to function-valued items.
 */
#pragma once

#include "Unit.h"

#include <armadillo>

#include <QString>
#include <QVariant>

class KvMesh;
class KvUserFunction;
class KvUserFunctionEvaluator;
class KvValueInfo;
class KvValueSetEvalContext;

// Indexed access to the values of a value set (node values, coordinates), in slot order.
// An index addresses one item; valueAt gives its values (info()->valueSize() doubles).
class KvValueAccessor
{
public:
    KvValueAccessor() = default;
    KvValueAccessor(const KvValueAccessor&) = delete;
    KvValueAccessor& operator=(const KvValueAccessor&) = delete;
    virtual ~KvValueAccessor();

    // The number of addressable items. Valid indices are 0 to size() - 1.
    virtual int size() const = 0;
    virtual KvValueInfo* info() const = 0;
    // The default says no item is at its default value.
    virtual bool isDefValue(int index) const;
    virtual const double* defValue() const;
    virtual Unit unit();
    // The index relative to an offset, or -1 when outside the accessor.
    virtual int adjustLinearIndex(int index, int offset);
    virtual int adjustLinearIndex(int index, const KvMesh* mesh);
    // Returns valueSize() doubles in the accessor's unit. A subclass may return a pointer into a
    // buffer that the next call overwrites, so copy it before reading again.
    virtual const double* valueAt(int index, const arma::Col<double>* point = nullptr) const = 0;
    virtual double scalarValueAt(int index, const arma::Col<double>* point = nullptr) const;
    // values hold valueSize() doubles in the accessor's unit. False when the write is refused.
    virtual bool setValue(int index, const double* values) = 0;
    virtual bool setScalarValue(int index, double value);
    virtual bool setScalarValueAtDim(int index, int dim, double value);
    virtual bool setValueAsDef(int index);
    // Both function setters refuse by default. Only subclasses that hold function items accept
    // them.
    virtual bool setFunctionValue(int index, KvUserFunctionEvaluator* evaluator);
    virtual bool setFunctionValue(int index, KvUserFunction* function);
    virtual QString valueStr(int index, bool withUnit, bool compact, int width, char format, int precision,
                             const arma::Col<double>* point);
    // The default always fails and puts a message in error.
    virtual bool setFunctionFromName(int index, QString name, QString& error);
    virtual bool setValueFromVariant(int index, const QVariant& value, bool strict, QString& error);

protected:
    virtual bool isFunction(int index) const;
    virtual QString functionId(int index);

public:
    // When owned is true, the accessor deletes the context on replacement or destruction.
    virtual void setEvalContext(KvValueSetEvalContext* context, bool owned);
    virtual KvValueSetEvalContext* evalContext() const;

protected:
    // The default hands back its input, meaning the stored unit and the accessor unit are the
    // same.
    virtual const double* convertToAccessorUnit(const double* values) const;
    virtual double convertToAccessorUnit(double value) const;
    virtual void convertFromAccessorUnit(const double* values, double* out) const;
    virtual void convertFromAccessorUnit(double value, double* out) const;

public:
    // The values of an item, without position.
    const double* value(int index) const { return valueAt(index, nullptr); }
    int valueSize() const;

private:
    // Null until setEvalContext is called.
    KvValueSetEvalContext* _context = nullptr;
    // Decides whether the destructor and setEvalContext delete _context.
    bool _ownsContext = false;
};
