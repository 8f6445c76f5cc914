#pragma once

struct lua_State;
class LuaEnv;

// Restores the height of the Lua stack when it goes out of scope.
class LuaStackBalancer
{
public:
    explicit LuaStackBalancer(lua_State* L);
    explicit LuaStackBalancer(const LuaEnv* env);
    ~LuaStackBalancer();
    LuaStackBalancer(const LuaStackBalancer&) = delete;
    LuaStackBalancer& operator=(const LuaStackBalancer&) = delete;

private:
    lua_State* _L;
    int _top;
};
