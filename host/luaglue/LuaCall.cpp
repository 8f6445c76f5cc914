/*
 * Runs Lua operations that can raise errors inside lua_pcall, with LuaInterrupt's enter and leave
 * around the call. pushField and pushGlobal push a small C function and its arguments, then call
 * it protected. On success they leave exactly one value on the stack; on failure they pop the
 * error object into a QString.
 */
#include "LuaCall.h"

#include "LuaInterrupt.h"

#include <lua.hpp>

namespace {
// Arguments: the table and the key as light userdata, so that nothing is allocated outside
// the protected call.
int getField(lua_State* L)
{
    // The table is at stack index 1 and the key pointer at 2; lua_getfield may run an __index
    // metamethod, which can raise an error, so it runs under protection.
    lua_getfield(L, 1, static_cast<const char*>(lua_touserdata(L, 2)));
    return 1;
}

int getGlobal(lua_State* L)
{
    lua_getglobal(L, static_cast<const char*>(lua_touserdata(L, 1)));
    return 1;
}
}

namespace LuaCall {

int protectedCall(lua_State* L, int numArgs, int numResults)
{
    lua_State* previous = LuaInterrupt::enter(L);
    const int status = lua_pcall(L, numArgs, numResults, 0);
    // leave receives the value enter returned, restoring it after the call whatever its status.
    LuaInterrupt::leave(L, previous);
    return status;
}

QString popError(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    // lua_tostring also converts numbers; any other error object, such as a table, is described by
    // its type name.
    const QString message = text ? QString::fromUtf8(text) : QStringLiteral("an error that is no text (a %1)")
                                                                 .arg(QString::fromUtf8(luaL_typename(L, -1)));
    lua_pop(L, 1);
    return message;
}

bool pushField(lua_State* L, int index, const char* key, QString& error)
{
    // The index is made absolute first, because the pushes below would shift a relative one: -1
    // would then point at the pushed function.
    index = lua_absindex(L, index);
    lua_pushcfunction(L, getField);
    lua_pushvalue(L, index);
    lua_pushlightuserdata(L, const_cast<char*>(key));
    if (protectedCall(L, 2, 1) == LUA_OK)
        return true;
    error = popError(L);
    return false;
}

bool pushGlobal(lua_State* L, const char* name, QString& error)
{
    lua_pushcfunction(L, getGlobal);
    lua_pushlightuserdata(L, const_cast<char*>(name));
    if (protectedCall(L, 1, 1) == LUA_OK)
        return true;
    error = popError(L);
    return false;
}

} // namespace LuaCall
