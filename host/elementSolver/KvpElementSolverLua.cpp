/*
 * Registers a Lua function that checks the shape of a physics definition table and raises a Lua
 * error at the first bad field.
 */
#include "KvpElementSolverLua.h"

#include "LuaEnv.h"

#include <lua.hpp>

namespace {
int checkFemPhysics(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_getfield(L, 1, "type");
    if (!lua_isstring(L, -1))
        return luaL_error(L, "physics definition: \"type\" must be the name of a physics type");
    // Pops the value so the stack is balanced before the loop.
    lua_pop(L, 1);
    // A nil field counts as absent. Any other value that is not a table is an error that names the
    // field.
    for (const char* field : {"attributes", "properties", "stateVars", "gaussAttributes", "nodeAttributes", "bc"}) {
        lua_getfield(L, 1, field);
        const bool bad = !lua_isnil(L, -1) && !lua_istable(L, -1);
        lua_pop(L, 1);
        if (bad)
            return luaL_error(L, "physics definition: \"%s\" must be a table", field);
    }
    return 0;
}
}

void KvpElementSolverLua::registerFunctions(LuaEnv& env)
{
    env.registerFunction("Kavra.ElementSolverPlugin.CheckFemPhysics", checkFemPhysics);
}
