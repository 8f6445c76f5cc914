/*
 * Validates a Lua mesh definition against a fixed list of field names, Lua types and whether each
 * field is required, and registers the check as a Lua function. On success the function leaves the
 * stack as it found it and returns nothing. The first missing or mistyped field raises a Lua error
 * that names the field.
 */
#include "KvpKavraMeshLua.h"

#include "LuaEnv.h"

#include <lua.hpp>

namespace {
struct Field
{
    const char* name;
    int type;
    bool required;
};

// Only the listed fields are checked and other keys pass. A field that is present must have
// exactly its listed type, so a number where a string is expected fails.
const Field meshFields[] = {
    {"nodes", LUA_TTABLE, true},           {"cells", LUA_TTABLE, true},       {"useGhostNodes", LUA_TBOOLEAN, false},
    {"unit", LUA_TSTRING, false},          {"ghostNodes", LUA_TTABLE, false}, {"groups", LUA_TTABLE, false},
    {"groupMaterials", LUA_TTABLE, false}, {"groupNames", LUA_TTABLE, false}, {"nodeSets", LUA_TTABLE, false},
    {"borders", LUA_TTABLE, false},
};

int checkKavraMeshAttributes(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaL_error(L, "CheckKavraMeshAttributes: the mesh definition is a %s, not a table", luaL_typename(L, 1));
    for (const Field& field : meshFields) {
        lua_getfield(L, 1, field.name);
        const int type = lua_type(L, -1);
        if (type == LUA_TNIL && field.required)
            return luaL_error(L, "CheckKavraMeshAttributes: mesh field '%s' is missing", field.name);
        if (type != LUA_TNIL && type != field.type)
            return luaL_error(L, "CheckKavraMeshAttributes: mesh field '%s' must be a %s, not a %s", field.name,
                              lua_typename(L, field.type), lua_typename(L, type));
        // Popped on each round, so between fields the stack holds only the call's arguments.
        lua_pop(L, 1);
    }
    return 0;
}
}

void kvpRegisterKavraMeshLua(LuaEnv& env)
{
    env.registerFunction(QStringLiteral("Kavra.KavraMeshPlugin.CheckKavraMeshAttributes"), &checkKavraMeshAttributes);
}
