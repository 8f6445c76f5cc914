#pragma once

#include "LuaProxy.h"

#include <lua.hpp>

#include <cstddef>

// A read-only field of a proxy of class P: pushes its value (a number, a flag, a method).
template <class P>
struct KvLuaField
{
    const char* key;
    void (*push)(lua_State* L, const P& proxy);
};

// Pushes the field of that key and answers 1, or answers what the base proxy class answers.
template <class Base, class P, std::size_t n>
int kvLuaIndex(lua_State* L, P& proxy, const QByteArray& key, const KvLuaField<P> (&fields)[n])
{
    for (const KvLuaField<P>& field : fields)
        if (key == field.key) {
            field.push(L, proxy);
            return 1;
        }
    return proxy.Base::index(L, key);
}

// The proxy of class P that a method was called on (its first argument, as in obj:method());
// raises a Lua error naming the method when it is not one.
template <class P>
P* kvLuaSelf(lua_State* L, const char* method)
{
    P* self = dynamic_cast<P*>(LuaProxy::toProxy(L, 1));
    if (!self)
        luaL_error(L, "%s: call it with a colon on a %s", method, P::staticClassName());
    return self;
}
