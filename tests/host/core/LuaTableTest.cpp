#include "LuaEnv.h"
#include "LuaStackBalancer.h"
#include "LuaTable.h"

#include <lua.hpp>

#include <gtest/gtest.h>

TEST(LuaTable, ReadsFieldsAsVariantsAndLeavesTheStack)
{
    LuaEnv env;
    ASSERT_TRUE(env.doString("t = { n = 2.5, s = 'text', b = true, sub = { 1, 2, 3 }, f = function() end }", "t"));
    lua_State* L = env.state();
    lua_getglobal(L, "t");
    const LuaTable t(L, -1);
    lua_pop(L, 1);
    const int top = lua_gettop(L);
    EXPECT_EQ(t.getField("n").toDouble(), 2.5);
    EXPECT_EQ(t.getField("s").toString(), "text");
    EXPECT_EQ(t.getField("b").toBool(), true);
    EXPECT_FALSE(t.getField("missing").isValid());
    const LuaTable sub = t.getField("sub").value<LuaTable>();
    ASSERT_TRUE(sub.isValid());
    EXPECT_EQ(sub.length(), 3);
    EXPECT_EQ(sub.getIndex(3).toDouble(), 3.0);
    EXPECT_FALSE(t.getField("n").value<LuaTable>().isValid());
    EXPECT_TRUE(t.getField("f").canConvert<LuaObjRef>());
    EXPECT_EQ(t.keys(), QStringList({"b", "f", "n", "s", "sub"}));
    EXPECT_EQ(lua_gettop(L), top);
    {
        LuaStackBalancer balancer(&env);
        t.getField("n", LuaEnv::KeepOnStack);
        EXPECT_EQ(lua_gettop(L), top + 1);
    }
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(LuaEnv::fromState(L), &env);
}

namespace {
int answer(lua_State* L)
{
    lua_pushnumber(L, 42);
    return 1;
}
}

TEST(LuaEnv, RegistersFunctionsAtDottedPathsAndReportsErrors)
{
    LuaEnv env;
    env.registerFunction("Kavra.Some.Plugin.answer", answer);
    env.registerFunction("Kavra.Some.other", answer);
    QString error;
    ASSERT_TRUE(env.doString("x = Kavra.Some.Plugin.answer() + Kavra.Some.other()", "chunk", &error))
        << error.toStdString();
    lua_getglobal(env.state(), "x");
    EXPECT_EQ(lua_tonumber(env.state(), -1), 84.0);
    lua_pop(env.state(), 1);
    EXPECT_FALSE(env.doString("error('bad model')", "model.lua", &error));
    EXPECT_TRUE(error.contains("bad model"));
    EXPECT_FALSE(env.doFile("/nonexistent/model.lua", &error));
    EXPECT_FALSE(LuaEnv::cancelRequested(env.state()));
    env.requestCancel();
    EXPECT_TRUE(LuaEnv::cancelRequested(env.state()));
}
