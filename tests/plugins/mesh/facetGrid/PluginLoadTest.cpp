// Opens the facetGrid module the way the host does.
#include "KvCellMesh.h"
#include "KvPluginObject.h"
#include "KvPluginObjectFactory.h"
#include "LuaEnv.h"
#include "PluginFrameTests.h"

#include <QFile>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QPointer>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The module's path, given by the build through FACET_GRID_MODULE.
const QString modulePath = QStringLiteral(FACET_GRID_MODULE);
// The Lua script is embedded in the module as a Qt resource.
const QString scriptPath = QStringLiteral(":/Kavra_FacetGrid/pluginScripts.lua");

}

// Runs the shared PluginFrame checks on this module; the spec gives the factory class name, the
// script resource and its exact text with CRLF line ends, version and dependency records, and two
// symbol names.
INSTANTIATE_TEST_SUITE_P(
    FacetGrid, PluginFrame,
    ::testing::Values(PluginFrameSpec{
        modulePath, "KvpFacetGridFactory", scriptPath,
        QByteArray("\r\n"
                   "--\r\n"
                   "-- Check private attributes used to define a mesh\r\n"
                   "-- If a required field is missing or contains invalid values, \r\n"
                   "-- an error is raised by calling error().\r\n"
                   "--\r\n"
                   "function CheckFacetGridAttributes(mesh, meshType, skipGhostNodesWarn)\r\n"
                   "  -- Lets call the standard mesh checking routine\r\n"
                   "  Kavra.KavraMeshPlugin.CheckKavraMeshAttributes(mesh, meshType, skipGhostNodesWarn)\r\n"
                   "end\r\n"),
        {"1.4.0", "Mar-31-2021", "3606", "Jun-30-2021 00:25:47", "3614", "plugins/mesh/facetGrid"},
        {"utils/lua_glue", "3538", "utils/unit", "3220", "kavraCoreLib", "3614", "kavraLuaCoreLib", "3614",
         "plugins/mesh/kavraMesh", "3614"},
        "_Z23KvpFacetGridVersionInfov", "_Z32KvpFacetGridRevisionDependenciesv"}));

TEST(FacetGridModule, FactoryMakesMeshesByTypeWhateverTheCategory)
{
    struct Row
    {
        const char* category;
        const char* type;
        bool made;
    };
    // The category is ignored, and the type is matched case-sensitively: only an exact "cell" or
    // "elem" makes a mesh, even with an empty category.
    const Row rows[] = {
        {"Mesh", "cell", true},    {"Physics", "cell", true}, {"", "cell", true},  {"Mesh", "elem", true},
        {"Mesh", "Cell", false},   {"Mesh", "ELEM", false},   {"Mesh", "nodes", false}, {"", "", false},
    };
    PluginModule loader(modulePath);
    KvPluginObjectFactory* factory = loader.factory();
    ASSERT_NE(factory, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(row.category, row.type).toStdString());
        // The last two arguments come back as name() and label().
        std::unique_ptr<KvPluginObject> object(factory->createPluginObject(row.category, row.type, nullptr, "a", "b"));
        ASSERT_EQ(object != nullptr, row.made);
        if (!object)
            continue;
        // Whatever category was asked for, the object reports Mesh.
        EXPECT_STREQ(object->pluginCategory(), "Mesh");
        EXPECT_STREQ(object->pluginType(), row.type);
        EXPECT_STREQ(object->pluginName(), "FacetGrid");
        EXPECT_EQ(object->name(), "a");
        EXPECT_EQ(object->label(), "b");
        EXPECT_EQ(object->logger().name(), "FacetGrid");
        const auto* mesh = dynamic_cast<const KvCellMesh*>(object.get());
        ASSERT_NE(mesh, nullptr);
        // The KvCellMesh part sits at a different address from the object pointer, so it must be
        // reached with dynamic_cast rather than by reusing the pointer.
        EXPECT_NE(static_cast<const void*>(mesh), static_cast<const void*>(object.get()));
        EXPECT_TRUE(mesh->hasCapability("topology"));
        EXPECT_FALSE(mesh->hasCapability("stateDump"));
    }
    // Every object is destroyed inside the loop, before the module whose code they ran is
    // unloaded.
    loader.unload();
}

namespace {
// Records the last call the script makes to the host check; it is global so that the C callback
// can reach it.
struct CheckCall
{
    int count = 0;
    const void* mesh = nullptr;
    QString meshType;
    bool skipWarning = false;
} checkCall;

// Registered under the host check's name, it stores the three Lua arguments: the table's pointer
// identity, the type string and the flag.
int recordCheck(lua_State* L)
{
    ++checkCall.count;
    // The table's identity is compared later with the global mesh, which shows the script passed
    // that same table.
    checkCall.mesh = lua_topointer(L, 1);
    checkCall.meshType = QString::fromUtf8(lua_tostring(L, 2));
    checkCall.skipWarning = lua_toboolean(L, 3);
    return 0;
}
}

TEST(FacetGridModule, ScriptHandsItsArgumentsToTheHostCheck)
{
    PluginModule loader(modulePath);
    ASSERT_TRUE(loader.load());
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    LuaEnv env;
    // Registered before the script runs, so the script's call resolves to recordCheck.
    env.registerFunction("Kavra.KavraMeshPlugin.CheckKavraMeshAttributes", recordCheck);
    QString error;
    ASSERT_TRUE(env.doString(QString::fromUtf8(script.readAll()), "pluginScripts.lua", &error)) << error.toStdString();
    ASSERT_TRUE(env.doString("mesh = { nodes = {}, cells = {} }\nCheckFacetGridAttributes(mesh, 'elem', true)", "model",
                             &error))
        << error.toStdString();
    EXPECT_EQ(checkCall.count, 1);
    EXPECT_EQ(checkCall.meshType, "elem");
    EXPECT_TRUE(checkCall.skipWarning);
    // Pushes the global mesh, compares its pointer and pops it, leaving the stack as it was.
    lua_getglobal(env.state(), "mesh");
    EXPECT_EQ(checkCall.mesh, lua_topointer(env.state(), -1));
    lua_pop(env.state(), 1);
    loader.unload();
}
