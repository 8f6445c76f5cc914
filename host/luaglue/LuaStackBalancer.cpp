/*
 * Records the stack height when built and sets the stack back to it when destroyed.
 */
#include "LuaStackBalancer.h"

#include "LuaEnv.h"

#include <lua.hpp>

LuaStackBalancer::LuaStackBalancer(lua_State* L) : _L(L), _top(lua_gettop(L)) {}

LuaStackBalancer::LuaStackBalancer(const LuaEnv* env) : LuaStackBalancer(env->state()) {}

LuaStackBalancer::~LuaStackBalancer()
{
    lua_settop(_L, _top);
}
