/*
 * Reads the values a model script writes and checks their shapes. A value is either a Lua
 * function, whose result shape is learned by calling it once at the origin, or a number or table
 * parsed into a shape and a flat row-by-row list of numbers. The shape helpers compare a value's
 * shape against a record's list of allowed ValueShape entries, or put shapes into words for error
 * messages. attributeValue keeps a value only when its type suits the attribute's kind number.
 */
#include "KvModelValue.h"

#include "KvMatrix.h"
#include "KvUserFunction.h"
#include "LuaTable.h"

#include <lua.hpp>

namespace {
// Reads numbers, a table of numbers or a table of rows into info and numbers.
bool readNumbers(const QVariant& value, KvValueInfo& info, std::vector<double>& numbers)
{
    numbers.clear();
    if (value.type() == QVariant::Double) {
        numbers.push_back(value.toDouble());
        info = KvValueInfo::scalar(QString());
        return true;
    }
    const LuaTable table = value.value<LuaTable>();
    const int rows = table.length();
    // An empty table is rejected rather than read as a zero-length vector.
    if (!table.isValid() || rows == 0)
        return false;
    // cols is -1 until the first item, 0 once the items are plain numbers, and otherwise the row
    // length. So {1, {2, 3}} and {{1, 2}, {3}} are both rejected.
    int cols = -1;
    for (int i = 1; i <= rows; ++i) {
        const QVariant item = table.getIndex(i);
        if (item.type() == QVariant::Double) {
            if (cols > 0)
                return false;
            cols = 0;
            numbers.push_back(item.toDouble());
            continue;
        }
        const LuaTable row = item.value<LuaTable>();
        const int n = row.length();
        if (!row.isValid() || n == 0 || cols == 0 || (cols > 0 && n != cols))
            return false;
        cols = n;
        for (int j = 1; j <= n; ++j) {
            const QVariant x = row.getIndex(j);
            if (x.type() != QVariant::Double)
                return false;
            numbers.push_back(x.toDouble());
        }
    }
    // For example, {{1, 2}, {3, 4}, {5, 6}} gives a 3 x 2 matrix with numbers 1 to 6 row by row.
    // {5} gives a vector of 1, not a scalar.
    info = cols == 0 ? KvValueInfo::vector(QString(), rows) : KvValueInfo::matrix(QString(), rows, cols);
    return true;
}

// Calls the function at the origin and reads the shape of what it returns.
bool probeFunction(const LuaObjRef& function, KvValueInfo& info)
{
    lua_State* L = function.state();
    // The saved top lets lua_settop drop the result or the error message, whichever the call left.
    const int top = lua_gettop(L);
    function.push();
    // The four arguments stand for x, y, z and t, all zero.
    for (int i = 0; i < 4; ++i)
        lua_pushnumber(L, 0.0);
    bool ok = lua_pcall(L, 4, 1, 0) == LUA_OK;
    std::vector<double> numbers;
    ok = ok && readNumbers(LuaTable::toVariant(L, -1), info, numbers);
    lua_settop(L, top);
    return ok;
}
}

bool KvModelValue::read(const QVariant& value, KvModelValue& result, QString& error)
{
    result.function.reset();
    // A function is recognised before any attempt to read numbers.
    if (value.canConvert<LuaObjRef>() && value.userType() == qMetaTypeId<LuaObjRef>()) {
        if (!probeFunction(value.value<LuaObjRef>(), result.info)) {
            error = QStringLiteral("the function does not return a number or a table of numbers");
            return false;
        }
        // The function is told how many numbers each call must yield, from the probed shape.
        result.function = std::make_shared<KvUserFunction>(value.value<LuaObjRef>(), result.info.valueSize());
        return true;
    }
    if (!readNumbers(value, result.info, result.numbers)) {
        error = QStringLiteral("expected a number, a table of numbers, a table of rows or a function");
        return false;
    }
    return true;
}

bool KvModelValue::matches(const KvValueInfo& info, const QList<KvpFemPhysicsCommon::ValueShape>& shapes,
                           int dimension)
{
    for (const KvpFemPhysicsCommon::ValueShape& shape : shapes) {
        if (shape.kind != int(info.kind()))
            continue;
        // Rows -2 means the model dimension, and any other negative rows accept any count. Columns
        // are compared only for a matrix (kind 2).
        const int rows = shape.rows == -2 ? dimension : shape.rows;
        if ((rows < 0 || rows == info.rows()) && (shape.cols < 0 || shape.kind != 2 || shape.cols == info.cols()))
            return true;
    }
    return false;
}

QString KvModelValue::shapeText(const KvpFemPhysicsCommon::ValueShape& shape, int dimension)
{
    switch (shape.kind) {
    case 0:
        return QStringLiteral("scalar");
    case 1:
        if (shape.rows == -2)
            return dimension > 0 ? QStringLiteral("vector of %1 (the model dimension)").arg(dimension)
                                 : QStringLiteral("vector of the model dimension");
        return shape.rows > 0 ? QStringLiteral("vector of %1").arg(shape.rows) : QStringLiteral("vector");
    default:
        return QStringLiteral("matrix");
    }
}

QString KvModelValue::shapesText(const QList<KvpFemPhysicsCommon::ValueShape>& shapes, int dimension)
{
    QStringList texts;
    for (const KvpFemPhysicsCommon::ValueShape& shape : shapes)
        texts << shapeText(shape, dimension);
    // An empty list of shapes is worded as scalar.
    return texts.isEmpty() ? QStringLiteral("scalar") : texts.join(" or ");
}

QString KvModelValue::shapeOf(const KvValueInfo& info)
{
    switch (info.kind()) {
    case KvValueInfo::Scalar:
        return QStringLiteral("scalar");
    case KvValueInfo::Vector:
        return QStringLiteral("vector of %1").arg(info.rows());
    default:
        return QStringLiteral("%1 x %2 matrix").arg(info.rows()).arg(info.cols());
    }
}

QVariant KvModelValue::attributeValue(const QVariant& value, int kind)
{
    switch (kind) {
    case 1:
        return value.type() == QVariant::Bool ? value : QVariant();
    case 3:
        return value.type() == QVariant::Double ? value : QVariant();
    case 4:
        return value.type() == QVariant::String ? value : QVariant();
    case 8: {
        KvValueInfo info;
        std::vector<double> numbers;
        if (!readNumbers(value, info, numbers))
            return QVariant();
        KvMatrix m(arma::uword(info.rows()), arma::uword(info.cols()));
        for (int i = 0; i < info.rows(); ++i)
            for (int j = 0; j < info.cols(); ++j)
                m(arma::uword(i), arma::uword(j)) = numbers[size_t(i * info.cols() + j)];
        return QVariant::fromValue(m);
    }
    default:
        // Kinds other than 1, 3, 4 and 8 pass the value through unchanged.
        return value;
    }
}
