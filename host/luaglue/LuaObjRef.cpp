/*
 * Keeps a Lua value alive in the registry through one slot that all copies of a LuaObjRef share;
 * the slot is released when the last copy goes.
 */
#include "LuaObjRef.h"

#include <lua.hpp>

struct LuaObjRef::Ref
{
    Ref(lua_State* L, int index) : L(L)
    {
        // The value is pushed as a copy because luaL_ref pops what it stores, so the caller's
        // stack is left unchanged.
        lua_pushvalue(L, index);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Ref() { luaL_unref(L, LUA_REGISTRYINDEX, ref); }
    lua_State* L;
    int ref;
};

LuaObjRef::LuaObjRef(lua_State* L, int index) : _ref(std::make_shared<Ref>(L, index)) {}

lua_State* LuaObjRef::state() const
{
    return _ref ? _ref->L : nullptr;
}

void LuaObjRef::push() const
{
    if (_ref)
        push(_ref->L);
}

void LuaObjRef::push(lua_State* L) const
{
    if (_ref)
        lua_rawgeti(L, LUA_REGISTRYINDEX, _ref->ref);
    else
        lua_pushnil(L);
}
