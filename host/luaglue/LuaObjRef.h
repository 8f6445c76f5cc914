#pragma once

#include <memory>

struct lua_State;

// A counted reference to a Lua value kept in the registry.
class LuaObjRef
{
public:
    LuaObjRef() = default;
    // Refers to the value at the given stack index; the stack is not changed.
    LuaObjRef(lua_State* L, int index);

    bool isValid() const { return _ref != nullptr; }
    lua_State* state() const;
    // Pushes the referenced value (nil when invalid).
    void push() const;
    // Pushes the value onto another state's stack of the same Lua universe.
    void push(lua_State* L) const;

private:
    struct Ref;
    std::shared_ptr<Ref> _ref;
};
