#pragma once

#include "LuaEnv.h"
#include "LuaObjRef.h"

#include <QMetaType>
#include <QStringList>
#include <QVariant>

// A handle on a Lua table. Field reads convert Lua values to QVariant: nil gives an invalid
// variant, booleans bool, numbers double, strings QString, tables LuaTable and functions LuaObjRef.
// A table knows its Lua path ("model.physics.bc[2]"), which the tables read from it extend.
// getField runs the table's metamethods under a protected call: an error they raise (or an
// interruption) throws LuaError naming the table and the key. The other reads are raw.
class LuaTable
{
public:
    LuaTable() = default;
    // Refers to the table at the given stack index; invalid when the value is not a table.
    LuaTable(lua_State* L, int index, const QString& path = QString());

    bool isValid() const { return _ref.isValid(); }
    lua_State* state() const { return _ref.state(); }
    LuaEnv* env() const;
    void push() const { _ref.push(); }

    QVariant getField(const QString& key, LuaEnv::StackOption option = LuaEnv::PopFromStack) const;
    QVariant getIndex(int index, LuaEnv::StackOption option = LuaEnv::PopFromStack) const;
    bool hasField(const QString& key) const;
    // The border of the array part (Lua's # operator).
    int length() const;
    // The string keys of the table, sorted.
    QStringList keys() const;
    const QString& path() const { return _path; }

    // A table value gets path as its Lua path.
    static QVariant toVariant(lua_State* L, int index, const QString& path = QString());

private:
    QVariant read(LuaEnv::StackOption option, const QString& path) const;
    QString childPath(const QString& key) const;
    LuaObjRef _ref;
    QString _path;
};

Q_DECLARE_METATYPE(LuaTable)
Q_DECLARE_METATYPE(LuaObjRef)
