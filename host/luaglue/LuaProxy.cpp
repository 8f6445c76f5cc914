/*
 * Wraps a LuaProxy pointer in a userdata with a shared metatable. The metatable deletes the object
 * on collection, forwards string keys to index and names the object for tostring.
 */
#include "LuaProxy.h"

#include <lua.hpp>

namespace {
const char* const metatableName = "LuaProxy";

LuaProxy** slot(lua_State* L, int index)
{
    return static_cast<LuaProxy**>(luaL_testudata(L, index, metatableName));
}

int collect(lua_State* L)
{
    LuaProxy** p = slot(L, 1);
    // Nulling the slot makes a later toProxy on the collected userdata return null, not the
    // deleted object.
    delete *p;
    *p = nullptr;
    return 0;
}

int indexProxy(lua_State* L)
{
    LuaProxy* proxy = LuaProxy::toProxy(L, 1);
    const char* key = lua_tostring(L, 2);
    // Keys with no string form, and a proxy already collected, read as nil.
    return (proxy && key) ? proxy->index(L, QByteArray(key)) : 0;
}

int toString(lua_State* L)
{
    LuaProxy* proxy = LuaProxy::toProxy(L, 1);
    lua_pushstring(L, proxy ? proxy->className() : "LuaProxy(null)");
    return 1;
}
}

int LuaProxy::index(lua_State*, const QByteArray&)
{
    return 0;
}

void LuaProxy::pushObject(lua_State* L, LuaProxy* proxy)
{
    *static_cast<LuaProxy**>(lua_newuserdata(L, sizeof(LuaProxy*))) = proxy;
    // luaL_newmetatable returns true only when it creates the table, so the metamethods are set
    // once per state.
    if (luaL_newmetatable(L, metatableName)) {
        lua_pushcfunction(L, collect);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, indexProxy);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, toString);
        lua_setfield(L, -2, "__tostring");
    }
    lua_setmetatable(L, -2);
}

LuaProxy* LuaProxy::toProxy(lua_State* L, int index)
{
    LuaProxy** p = slot(L, index);
    return p ? *p : nullptr;
}
