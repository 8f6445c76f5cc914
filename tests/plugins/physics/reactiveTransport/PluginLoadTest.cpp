// Opens the reactive transport module the way the host does.
#include "KvPluginObject.h"
#include "KvPluginObjectFactory.h"
#include "LuaEnv.h"
#include "PluginFrameTests.h"

#include <QFile>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The module location comes from the REACTIVE_TRANSPORT_MODULE macro, which the build defines, and
// every test in this file loads the module from it.
const QString modulePath = QStringLiteral(REACTIVE_TRANSPORT_MODULE);
// The leading colon makes this a Qt resource path; the second test opens it only after load() has
// succeeded.
const QString scriptPath = QStringLiteral(":/Kavra_ReactiveTransport/pluginScripts.lua");
}

// Runs the shared PluginFrame suite against this module. The spec passes the factory symbol, the
// script path, the exact script bytes (CRLF line ends and trailing spaces included), two string
// lists and two exported symbol names; the checks on each live in that suite.
INSTANTIATE_TEST_SUITE_P(
    ReactiveTransport, PluginFrame,
    ::testing::Values(PluginFrameSpec{
        modulePath, "KvpReactiveTransportFactory", scriptPath,
        QByteArray("-- Check private attributes used to define chemistry physics\r\n"
                   "-- If a required field is missing or contains invalid values, \r\n"
                   "-- an error is raised by calling error().\r\n"
                   "\r\n"
                   "function CheckReactiveTransportAttributes(physDef)\r\n"
                   "  Kavra.ElementSolverPlugin.CheckFemPhysics(physDef)\r\n"
                   "end\r\n"
                   "\r\n"),
        {"1.4.0", "Mar-31-2021", "3500", "Jun-30-2021 00:25:47", "3614", "plugins/physics/reactiveTransport"},
        {"utils/lua_glue", "3538", "utils/unit", "3220", "kavraCoreLib", "3614", "plugins/process/elementSolver", "3603"},
        "_Z31KvpReactiveTransportVersionInfov", "_Z40KvpReactiveTransportRevisionDependenciesv"}));

TEST(ReactiveTransportModule, FactoryTableIsExactAndCaseSensitive)
{
    struct Row
    {
        const char* category;
        const char* type;
        // A null expectedCategory means the factory must return no object for that pair.
        const char* expectedCategory;  // null: no object
    };
    // Eight pairs must create objects. The other rows check that matching is case sensitive
    // ("ChemicalReaction", "process", "Fixed"), that a type is bound to its category ("fixed"
    // exists only under Physics), and that unknown or empty names give null.
    const Row rows[] = {
        {"Process", "iphreeqc", "Process"},
        {"Physics", "fixed", "Physics"},
        {"Physics", "linear", "Physics"},
        {"Physics", "iphreeqc", "Physics"},
        {"Physics", "chemicalReaction", "Physics"},
        {"Physics", "interface", "Physics"},
        {"Physics", "pipeFixedReaction", "Physics"},
        {"Physics", "pipeNonLinearReaction", "Physics"},
        {"Physics", "ChemicalReaction", nullptr},
        {"Process", "fixed", nullptr},
        {"process", "iphreeqc", nullptr},
        {"physics", "fixed", nullptr},
        {"Physics", "Fixed", nullptr},
        {"Physics", "unknown", nullptr},
        {"", "", nullptr},
    };
    PluginModule loader(modulePath);
    KvPluginObjectFactory* factory = loader.factory();
    ASSERT_NE(factory, nullptr);
    for (const Row& row : rows) {
        // The unique_ptr deletes each row's object at the end of its iteration, so no object
        // outlives the module, which is unloaded after the loop.
        std::unique_ptr<KvPluginObject> object(
            factory->createPluginObject(row.category, row.type, nullptr, "a", "b"));
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(row.category, row.type).toStdString());
        if (!row.expectedCategory) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        // ASSERT stops the whole test at the first pair that should have produced an object but
        // did not.
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->pluginCategory(), row.expectedCategory);
        EXPECT_STREQ(object->pluginType(), row.type);
        EXPECT_STREQ(object->pluginName(), "ReactiveTransport");
        EXPECT_EQ(object->name(), "a");
        EXPECT_EQ(object->label(), "b");
        EXPECT_EQ(object->logger().name(), "ReactiveTransport");
    }
    loader.unload();
}

namespace {
// These file-scope records are written by recordCheck and read once by the script test below.
int checkedTables = 0;
const void* checkedTable = nullptr;

// A Lua C function that counts its calls and keeps the address of its first argument, so the test
// can tell which table reached it; it returns no Lua values.
int recordCheck(lua_State* L)
{
    ++checkedTables;
    checkedTable = lua_topointer(L, 1);
    return 0;
}
}

TEST(ReactiveTransportModule, ScriptHandsTheDefinitionToTheHostCheck)
{
    PluginModule loader(modulePath);
    ASSERT_TRUE(loader.load());
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    LuaEnv env;
    // The script calls the host check by this dotted name, so the call lands in recordCheck
    // instead.
    env.registerFunction("Kavra.ElementSolverPlugin.CheckFemPhysics", recordCheck);
    QString error;
    // The first chunk only defines CheckReactiveTransportAttributes; nothing is called yet.
    ASSERT_TRUE(env.doString(QString::fromUtf8(script.readAll()), "pluginScripts.lua", &error))
        << error.toStdString();
    ASSERT_TRUE(env.doString("physDef = { type = 'linear', C = { 1, 2 } }\n"
                             "CheckReactiveTransportAttributes(physDef)",
                             "model", &error))
        << error.toStdString();
    EXPECT_EQ(checkedTables, 1);
    lua_getglobal(env.state(), "physDef");
    // Comparing addresses shows that the script passed the caller's own table on to the host
    // check.
    EXPECT_EQ(checkedTable, lua_topointer(env.state(), -1));
    // Pops the global pushed above so the Lua stack is left as it was.
    lua_pop(env.state(), 1);
    loader.unload();
}
