/*
 * Reads a Lua table held through a registry reference. Each read pushes the table, reads one value
 * above it and removes the table. The value is then converted to a QVariant and popped unless
 * KeepOnStack is asked. A table read this way carries its parent's path extended by the key or
 * index, and getField names that path in the LuaError it throws.
 */
#include "LuaTable.h"

#include "LuaCall.h"
#include "LuaError.h"

#include <lua.hpp>

#include <algorithm>

LuaTable::LuaTable(lua_State* L, int index, const QString& path) : _path(path)
{
    if (lua_istable(L, index))
        _ref = LuaObjRef(L, index);
}

LuaEnv* LuaTable::env() const
{
    return isValid() ? LuaEnv::fromState(state()) : nullptr;
}

QVariant LuaTable::toVariant(lua_State* L, int index, const QString& path)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return bool(lua_toboolean(L, index));
    case LUA_TNUMBER:
        // Integers come back as double too; userdata, threads and nil give an invalid variant.
        return double(lua_tonumber(L, index));
    case LUA_TSTRING:
        return QString::fromUtf8(lua_tostring(L, index));
    case LUA_TTABLE:
        return QVariant::fromValue(LuaTable(L, index, path));
    case LUA_TFUNCTION:
        return QVariant::fromValue(LuaObjRef(L, index));
    default:
        return QVariant();
    }
}

QString LuaTable::childPath(const QString& key) const
{
    // A table with path "model.physics" gives "model.physics.bc" for key "bc"; an unnamed table
    // gives just the key.
    return _path.isEmpty() ? key : _path + '.' + key;
}

QVariant LuaTable::read(LuaEnv::StackOption option, const QString& path) const
{
    lua_State* L = state();
    QVariant value = toVariant(L, -1, path);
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
    const QByteArray name = key.toUtf8();
    QString error;
    const bool read = LuaCall::pushField(L, -1, name.constData(), error);
    // On success the value sits above the table, so the table is removed from below it; on failure
    // pushField pushed nothing, so the table itself is on top and is the one removed.
    lua_remove(L, read ? -2 : -1);
    if (!read)
        throw LuaError(QStringLiteral("%1: reading \"%2\" raised an error: %3")
                           .arg(_path.isEmpty() ? QStringLiteral("a table") : _path, key, error));
    return this->read(option, lua_istable(L, -1) ? childPath(key) : QString());
}

QVariant LuaTable::getIndex(int index, LuaEnv::StackOption option) const
{
    if (!isValid())
        return QVariant();
    lua_State* L = state();
    push();
    lua_rawgeti(L, -1, index);
    lua_remove(L, -2);
    return read(option, lua_istable(L, -1) ? QStringLiteral("%1[%2]").arg(_path).arg(index) : QString());
}

bool LuaTable::hasField(const QString& key) const
{
    // A field that holds false still counts as present, and a metamethod error still throws.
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
    // Only string keys are kept; numeric and other keys are skipped.
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING)
            result << QString::fromUtf8(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(result.begin(), result.end());
    return result;
}
