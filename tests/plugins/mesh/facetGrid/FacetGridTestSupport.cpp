/*
 * Test helpers shared by the facetGrid tests: a fixed log category, and a loader that runs a Lua
 * chunk and hands back its global mesh table.
 */
#include "FacetGridTestSupport.h"

#include <lua.hpp>

KvLogCategory testLogger()
{
    return KvLogCategory(QStringLiteral("FacetGridTest"));
}

LuaTable meshTable(LuaEnv& env, const QString& chunk)
{
    QString error;
    if (!env.doString(chunk, QStringLiteral("test"), &error))
        qFatal("test chunk failed: %s", qPrintable(error));
    lua_getglobal(env.state(), "mesh");
    LuaTable table(env.state(), -1);
    lua_pop(env.state(), 1);
    return table;
}
