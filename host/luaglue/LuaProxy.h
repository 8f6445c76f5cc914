#pragma once

#include <QByteArray>

struct lua_State;

// Base of the C++ objects handed to Lua scripts. Once pushed, Lua owns the proxy and deletes
// it when the userdata is collected.
class LuaProxy
{
public:
    virtual ~LuaProxy() = default;
    virtual const char* className() const = 0;
    // Answers proxy.key; returns the number of values pushed (0 reads as nil).
    virtual int index(lua_State* L, const QByteArray& key);

    static void pushObject(lua_State* L, LuaProxy* proxy);
    // The proxy at the stack index, or null when the value is not a proxy.
    static LuaProxy* toProxy(lua_State* L, int index);
};
