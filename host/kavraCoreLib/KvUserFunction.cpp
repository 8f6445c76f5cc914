#include "KvUserFunction.h"

#include <lua.hpp>

#include <limits>
#include <vector>

namespace {
QString firstError;

void recordError(const QString& text)
{
    if (firstError.isEmpty())
        firstError = text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Appends the numbers of the value on top of the stack (nested tables row by row).
void collect(lua_State* L, std::vector<double>& out)
{
    if (lua_isnumber(L, -1)) {
        out.push_back(lua_tonumber(L, -1));
        return;
    }
    if (!lua_istable(L, -1))
        return;
    const int n = int(lua_rawlen(L, -1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        collect(L, out);
        lua_pop(L, 1);
    }
}
}

KvUserFunction::KvUserFunction(const LuaObjRef& function, int valueSize)
    : _function(function), _valueSize(valueSize)
{
}

bool KvUserFunction::evaluate(const double* x, int dim, double time, double* out) const
{
    lua_State* L = _function.state();
    const int top = lua_gettop(L);
    _function.push();
    for (int i = 0; i < 3; ++i)
        lua_pushnumber(L, i < dim ? x[i] : 0.0);
    lua_pushnumber(L, time);
    std::vector<double> values;
    const bool called = lua_pcall(L, 4, 1, 0) == LUA_OK;
    if (called)
        collect(L, values);
    else
        recordError(QString::fromUtf8(lua_tostring(L, -1)));
    lua_settop(L, top);
    const bool ok = called && int(values.size()) == _valueSize;
    if (called && !ok)
        recordError(QStringLiteral("the function returned %1 numbers where %2 are expected")
                        .arg(values.size())
                        .arg(_valueSize));
    for (int i = 0; i < _valueSize; ++i)
        out[i] = ok ? values[size_t(i)] : std::numeric_limits<double>::quiet_NaN();
    return ok;
}

QString KvUserFunction::takeError()
{
    QString text;
    text.swap(firstError);
    return text;
}
