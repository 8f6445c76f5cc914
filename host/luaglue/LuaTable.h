#pragma once

#include "LuaEnv.h"
#include "LuaObjRef.h"

#include <QMetaType>
#include <QStringList>
#include <QVariant>

// A handle on a Lua table. Field reads convert Lua values to QVariant: nil gives an invalid
// variant, booleans bool, numbers double, strings QString, tables LuaTable and functions LuaObjRef.
class LuaTable
{
public:
    LuaTable() = default;
    // Refers to the table at the given stack index; invalid when the value is not a table.
    LuaTable(lua_State* L, int index);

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

    static QVariant toVariant(lua_State* L, int index);

private:
    QVariant read(LuaEnv::StackOption option) const;
    LuaObjRef _ref;
};

Q_DECLARE_METATYPE(LuaTable)
Q_DECLARE_METATYPE(LuaObjRef)
