/*
 * LuaTable reads the fields of a table into QVariant values, and the Lua stack height is checked
 * to be unchanged after every read. LuaEnv runs chunks and files, reports their errors, and
 * registers C functions under dotted global paths. A metamethod that raises during a read becomes
 * a LuaError naming the table's path, and the state stays usable afterwards.
 */
#include "LuaCall.h"
#include "LuaEnv.h"
#include "LuaError.h"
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
    // The table is popped right away. The reads below still work, so the LuaTable does not depend
    // on that stack slot.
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
    // The keys come back in sorted order, not in the order the constructor wrote them.
    EXPECT_EQ(t.keys(), QStringList({"b", "f", "n", "s", "sub"}));
    EXPECT_EQ(lua_gettop(L), top);
    {
        // With KeepOnStack the value stays pushed. The balancer puts the top back to its height at
        // construction when the scope ends.
        LuaStackBalancer balancer(&env);
        t.getField("n", LuaEnv::KeepOnStack);
        EXPECT_EQ(lua_gettop(L), top + 1);
    }
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(LuaEnv::fromState(L), &env);
}

namespace {
// Pushes 42 and returns one result. The chunk calls it through both registered paths, so x is 84.
int answer(lua_State* L)
{
    lua_pushnumber(L, 42);
    return 1;
}
}

TEST(LuaEnv, RegistersFunctionsAtDottedPathsAndReportsErrors)
{
    LuaEnv env;
    // Both paths share Kavra.Some, so the second registration must add to the existing table
    // rather than replace it.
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

TEST(LuaTable, AMetamethodThatRaisesThrowsNamingTheTableAndLeavesTheStateUsable)
{
    LuaEnv env;
    ASSERT_TRUE(env.doString(R"(
local raising = { __index = function(t, k) error('no ' .. k) end }
t = { sub = { setmetatable({}, raising) }, plain = setmetatable({}, raising) }
defaults = setmetatable({}, { __index = { n = 4 } })
)",
                             "t"));
    lua_State* L = env.state();
    const int top = lua_gettop(L);
    lua_getglobal(L, "t");
    const LuaTable t(L, -1, "model");
    lua_pop(L, 1);
    // The path follows the reads; raw reads (index, length, keys) run no metamethod.
    const LuaTable inner = t.getField("sub").value<LuaTable>().getIndex(1).value<LuaTable>();
    EXPECT_EQ(inner.path(), "model.sub[1]");
    EXPECT_EQ(inner.length(), 0);
    EXPECT_TRUE(inner.keys().isEmpty());
    EXPECT_FALSE(inner.getIndex(1).isValid());
    // words is a list ended by a null pointer. A null first entry means the read must succeed and
    // give an invalid value.
    const struct
    {
        LuaTable table;
        const char* key;
        const char* words[3];
    } cases[] = {
        {inner, "x", {"model.sub[1]: reading \"x\" raised an error", "t:2: no x", nullptr}},
        {t.getField("plain").value<LuaTable>(), "y", {"model.plain: reading \"y\"", "no y", nullptr}},
        {LuaTable(), "z", {nullptr}},  // an invalid table reads nothing
    };
    for (const auto& c : cases) {
        try {
            const QVariant value = c.table.getField(c.key);
            // Reaching this line means no error was thrown, which is correct only when no words
            // were expected.
            EXPECT_EQ(c.words[0], nullptr) << c.key << " read without an error";
            EXPECT_FALSE(value.isValid());
        } catch (const LuaError& e) {
            for (const char* const* word = c.words; *word; ++word)
                EXPECT_TRUE(e.text().contains(*word)) << e.what();
        }
        // The stack is back to its original height whether or not the read threw.
        EXPECT_EQ(lua_gettop(L), top) << c.key;
    }
    QString error;
    ASSERT_TRUE(LuaCall::pushGlobal(L, "defaults", error));
    ASSERT_TRUE(LuaCall::pushField(L, -1, "n", error));
    EXPECT_EQ(lua_tonumber(L, -1), 4.0);
    // Indexing a number raises inside the protected call, not in the caller.
    lua_pushnumber(L, 1);
    // Indexing a number raises an error. pushField returns false with the message rather than
    // throwing.
    EXPECT_FALSE(LuaCall::pushField(L, -1, "n", error));
    EXPECT_TRUE(error.contains("attempt to index")) << error.toStdString();
    // The stack is reset to its original height, and a later chunk shows the state still works.
    lua_settop(L, top);
    EXPECT_TRUE(env.doString("x = 1", "after"));
}
