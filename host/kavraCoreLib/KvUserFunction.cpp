/*
 * Calls a model function held in Lua and flattens its result into a fixed number of doubles. The
 * call gets x, y, z and t. The result may be a number, a list or a list of rows. Any failure
 * leaves NaN values behind. The text of the first failure is kept in shared state until takeError
 * collects it.
 */
#include "KvUserFunction.h"

#include "LuaCall.h"

#include <lua.hpp>

#include <limits>
#include <vector>

namespace {
// Shared by all functions. Only the first error after the last takeError is kept.
QString firstError;

void recordError(const QString& text)
{
    if (firstError.isEmpty())
        firstError = text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Appends the numbers of the value on top of the stack: a number, a list of numbers or a list
// of rows (deeper tables, a table holding itself among them, give nothing).
void collect(lua_State* L, std::vector<double>& out, int depth = 0)
{
    if (lua_isnumber(L, -1)) {
        out.push_back(lua_tonumber(L, -1));
        return;
    }
    if (!lua_istable(L, -1) || depth == 2)
        return;
    const int n = int(lua_rawlen(L, -1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        collect(L, out, depth + 1);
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
    // Three coordinates are always passed: for dim 2 and x = {1, 2} the arguments are (1, 2, 0,
    // t). Coordinates past the third are dropped.
    for (int i = 0; i < 3; ++i)
        lua_pushnumber(L, i < dim ? x[i] : 0.0);
    lua_pushnumber(L, time);
    std::vector<double> values;
    const bool called = LuaCall::protectedCall(L, 4, 1) == LUA_OK;
    if (called)
        collect(L, values);
    else
        recordError(LuaCall::popError(L));
    // Restores the stack whether the call succeeded or not, dropping the result or the leftover
    // error.
    lua_settop(L, top);
    // The count must match exactly: a 3-vector function returning 2 or 4 numbers fails.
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
    // The swap hands back the stored text and leaves the store empty.
    text.swap(firstError);
    return text;
}
