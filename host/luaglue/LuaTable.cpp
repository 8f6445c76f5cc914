#include "LuaTable.h"

#include <lua.hpp>

#include <algorithm>

LuaTable::LuaTable(lua_State* L, int index)
{
    if (lua_istable(L, index))
        _ref = LuaObjRef(L, index);
}

LuaEnv* LuaTable::env() const
{
    return isValid() ? LuaEnv::fromState(state()) : nullptr;
}

QVariant LuaTable::toVariant(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return bool(lua_toboolean(L, index));
    case LUA_TNUMBER:
        return double(lua_tonumber(L, index));
    case LUA_TSTRING:
        return QString::fromUtf8(lua_tostring(L, index));
    case LUA_TTABLE:
        return QVariant::fromValue(LuaTable(L, index));
    case LUA_TFUNCTION:
        return QVariant::fromValue(LuaObjRef(L, index));
    default:
        return QVariant();
    }
}

QVariant LuaTable::read(LuaEnv::StackOption option) const
{
    lua_State* L = state();
    QVariant value = toVariant(L, -1);
    if (option != LuaEnv::KeepOnStack)
        lua_pop(L, 1);
    return value;
}

QVariant LuaTable::getField(const QString& key, LuaEnv::StackOption option) const
{
    if (!isValid())
        return QVariant();
    lua_State* L = state();
    push();
    lua_getfield(L, -1, key.toUtf8().constData());
    lua_remove(L, -2);
    return read(option);
}

QVariant LuaTable::getIndex(int index, LuaEnv::StackOption option) const
{
    if (!isValid())
        return QVariant();
    lua_State* L = state();
    push();
    lua_rawgeti(L, -1, index);
    lua_remove(L, -2);
    return read(option);
}

bool LuaTable::hasField(const QString& key) const
{
    return getField(key).isValid();
}

int LuaTable::length() const
{
    if (!isValid())
        return 0;
    lua_State* L = state();
    push();
    const int n = int(lua_rawlen(L, -1));
    lua_pop(L, 1);
    return n;
}

QStringList LuaTable::keys() const
{
    QStringList result;
    if (!isValid())
        return result;
    lua_State* L = state();
    push();
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING)
            result << QString::fromUtf8(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(result.begin(), result.end());
    return result;
}
