#pragma once

#include "KvValueInfo.h"
#include "KvpFemPhysicsCommon.h"

#include <QVariant>

#include <memory>
#include <vector>

class KvUserFunction;

// One value as a model script writes it: a number (scalar), a table of numbers (vector), a
// table of rows (matrix, stored row by row), or a function f(x, y, z, t) returning one of
// these (its shape is taken from a first call at the origin).
class KvModelValue
{
public:
    // Reads a value; false with an error text when it is none of the forms above.
    static bool read(const QVariant& value, KvModelValue& result, QString& error);
    // True when the value's shape is one of the record's shapes (rows -2: the model dimension).
    static bool matches(const KvValueInfo& info, const QList<KvpFemPhysicsCommon::ValueShape>& shapes,
                        int dimension);
    // A record's shape in words ("scalar", "vector of 2", "matrix"); dimension 0 leaves a vector
    // of the model dimension unresolved.
    static QString shapeText(const KvpFemPhysicsCommon::ValueShape& shape, int dimension = 0);
    // The record's shapes joined ("scalar or vector of 2").
    static QString shapesText(const QList<KvpFemPhysicsCommon::ValueShape>& shapes, int dimension = 0);
    // A value's shape in words ("scalar", "vector of 3", "3 x 2 matrix").
    static QString shapeOf(const KvValueInfo& info);
    // The model's attribute value converted to the attribute's kind (1 bool, 3 number, 4 text,
    // 8 matrix); an invalid variant when it cannot be converted.
    static QVariant attributeValue(const QVariant& value, int kind);

    KvValueInfo info;
    std::vector<double> numbers;               // constant values
    std::shared_ptr<KvUserFunction> function;  // or a function of position
};
