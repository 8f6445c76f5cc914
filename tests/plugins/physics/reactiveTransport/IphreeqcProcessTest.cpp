/*
 * Tests a process plugin that publishes one Lua-callable function, dummyTest. The fixture gives
 * each test a Lua environment with a global table T and a reference to that table. Registration
 * puts the C function into T, and the tests then call it from scripts while capturing the
 * category's log. The checks cover the published names and plugin identity, a Lua stack left
 * balanced by registration, four trace lines at level 2, nothing logged when only level 4 is
 * captured, and a cancelled environment refusing the call until cancel is cleared.
 */
#include "KvpIphreeqcProcess.h"

#include "LogCapture.h"
#include "LuaEnv.h"
#include "LuaObjRef.h"

#include <lua.hpp>

#include <gtest/gtest.h>

namespace {
struct ProcessFixture : ::testing::Test
{
    ProcessFixture() : process(nullptr, "p", "", KvLogCategory("ReactiveTransport"))
    {
        lua_State* L = env.state();
        // The new table is duplicated: one copy becomes the global T, and the other is held by the
        // LuaObjRef and then popped, so the stack ends as it began.
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "T");
        table = LuaObjRef(L, -1);
        lua_pop(L, 1);
    }

    LuaEnv env;
    KvpIphreeqcProcess process;
    LuaObjRef table;
};
}

TEST_F(ProcessFixture, PublishesItsFunctionTable)
{
    EXPECT_EQ(process.processFunctionNames(), QStringList{"dummyTest"});
    EXPECT_STREQ(process.pluginType(), "iphreeqc");
    EXPECT_STREQ(process.pluginCategory(), "Process");
    EXPECT_STREQ(process.pluginName(), "ReactiveTransport");

    lua_State* L = env.state();
    const int top = lua_gettop(L);
    process.registerProcessFunctions(table);
    // Registration must leave the Lua stack height unchanged.
    EXPECT_EQ(lua_gettop(L), top);
    lua_getglobal(L, "T");
    lua_getfield(L, -1, "dummyTest");
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_pop(L, 2);
}

TEST_F(ProcessFixture, DummyTestLogsBetweenTimingAndMemoryMessages)
{
    process.registerProcessFunctions(table);
    LogCapture log("ReactiveTransport.*");
    QString error;
    // select('#', ...) counts the values returned, so n is 0 only if dummyTest returns nothing at
    // all.
    ASSERT_TRUE(env.doString("n = select('#', T.dummyTest(1, 2))", "script", &error)) << error.toStdString();
    lua_getglobal(env.state(), "n");
    EXPECT_EQ(lua_tointeger(env.state(), -1), 0);
    lua_pop(env.state(), 1);

    // The message itself sits between two timing lines and is followed by a memory line, all at
    // level 2.
    const QStringList trace = log.texts("ReactiveTransport.2");
    ASSERT_EQ(trace.size(), 4) << trace.join(" | ").toStdString();
    EXPECT_TRUE(trace[0].startsWith("Process dummyTest()"));
    EXPECT_EQ(trace[1], "ReactiveTransport: dummyTest() called.");
    EXPECT_TRUE(trace[2].startsWith("Process dummyTest()"));
    EXPECT_TRUE(trace[3].contains("after running process dummyTest()"));
}

TEST_F(ProcessFixture, DummyTestIsSilentWhenItsLevelIsOff)
{
    process.registerProcessFunctions(table);
    LogCapture log("ReactiveTransport.4");
    ASSERT_TRUE(env.doString("T.dummyTest()", "script"));
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(ProcessFixture, CancelledScriptRaisesBeforeTheFunctionRuns)
{
    process.registerProcessFunctions(table);
    LogCapture log("ReactiveTransport.*");
    env.requestCancel();
    QString error;
    EXPECT_FALSE(env.doString("T.dummyTest()", "script", &error));
    EXPECT_EQ(error, "Script canceled.");
    EXPECT_TRUE(log.entries().isEmpty());

    // Clearing the cancel flag lets the same call succeed, so a cancel lasts only until it is
    // cleared.
    env.requestCancel(false);
    EXPECT_TRUE(env.doString("T.dummyTest()", "script", &error));
}
