// Opens the facetGrid module the way the host does.
#include "KvCellMesh.h"
#include "KvPluginObject.h"
#include "KvPluginObjectFactory.h"
#include "LuaEnv.h"

#include <QFile>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QPointer>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString modulePath = QStringLiteral(FACET_GRID_MODULE);
const QString scriptPath = QStringLiteral(":/Kavra_FacetGrid/pluginScripts.lua");

KvPluginObjectFactory* factoryOf(QObject* instance)
{
    return qobject_cast<KvPluginObjectFactory*>(instance);
}

// The module, loaded so that it can be unloaded again (QPluginLoader keeps plug-ins loaded by
// default): every test leaves the process without it.
struct Module : QPluginLoader
{
    Module() : QPluginLoader(modulePath) { setLoadHints(QLibrary::LoadHints()); }
};
}

TEST(FacetGridModule, MetadataIsReadWithoutLoading)
{
    Module loader;
    const QJsonObject metaData = loader.metaData();
    EXPECT_EQ(metaData.value("IID").toString(), "Kavra.PluginFactoryInterface.1.1");
    EXPECT_EQ(metaData.value("className").toString(), "KvpFacetGridFactory");
    EXPECT_EQ(metaData.value("version").toInt(), 0x050C00);
    EXPECT_FALSE(metaData.value("debug").toBool());
    EXPECT_FALSE(metaData.contains("MetaData"));
    EXPECT_FALSE(loader.isLoaded());
}

TEST(FacetGridModule, QueryMetadataGivesTheExactSection)
{
    QLibrary library(modulePath);
    auto query = reinterpret_cast<const char* (*)()>(library.resolve("qt_plugin_query_metadata"));
    ASSERT_NE(query, nullptr);
    const QByteArray expected = QByteArray("QTMETADATA !") + QByteArray::fromHex("00050c00bf027820")
                                + "Kavra.PluginFactoryInterface.1.1" + QByteArray::fromHex("0373")
                                + "KvpFacetGridFactory" + QByteArray::fromHex("ff");
    EXPECT_EQ(QByteArray(query(), expected.size()), expected);
    library.unload();
}

TEST(FacetGridModule, FactoryIsASingletonUntilDeleted)
{
    Module loader;
    QObject* first = loader.instance();
    ASSERT_NE(first, nullptr);
    auto instanceFunction = reinterpret_cast<QObject* (*)()>(QLibrary(modulePath).resolve("qt_plugin_instance"));
    ASSERT_NE(instanceFunction, nullptr);
    EXPECT_EQ(instanceFunction(), first);

    QPointer<QObject> watch(first);
    delete first;
    EXPECT_TRUE(watch.isNull());
    QObject* second = instanceFunction();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(instanceFunction(), second);
    EXPECT_NE(factoryOf(second), nullptr);
    delete second;  // the loader owns only the factory it made
    loader.unload();
}

TEST(FacetGridModule, MetacastAnswersTheClassAndTheInterface)
{
    Module loader;
    QObject* factory = loader.instance();
    ASSERT_NE(factory, nullptr);
    void* asInterface = factory->qt_metacast("KvPluginObjectFactory");
    EXPECT_EQ(factory->qt_metacast("Kavra.PluginFactoryInterface.1.1"), asInterface);
    EXPECT_EQ(asInterface, static_cast<void*>(factoryOf(factory)));
    EXPECT_EQ(factory->qt_metacast("KvpFacetGridFactory"), static_cast<void*>(factory));
    EXPECT_NE(asInterface, static_cast<void*>(factory));
    EXPECT_EQ(factory->qt_metacast(nullptr), nullptr);
    EXPECT_EQ(factory->metaObject()->className(), QByteArray("KvpFacetGridFactory"));
    loader.unload();
}

TEST(FacetGridModule, FactoryMakesMeshesByTypeWhateverTheCategory)
{
    struct Row
    {
        const char* category;
        const char* type;
        bool made;
    };
    const Row rows[] = {
        {"Mesh", "cell", true},    {"Physics", "cell", true}, {"", "cell", true},  {"Mesh", "elem", true},
        {"Mesh", "Cell", false},   {"Mesh", "ELEM", false},   {"Mesh", "nodes", false}, {"", "", false},
    };
    Module loader;
    KvPluginObjectFactory* factory = factoryOf(loader.instance());
    ASSERT_NE(factory, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(row.category, row.type).toStdString());
        std::unique_ptr<KvPluginObject> object(factory->createPluginObject(row.category, row.type, nullptr, "a", "b"));
        ASSERT_EQ(object != nullptr, row.made);
        if (!object)
            continue;
        EXPECT_STREQ(object->pluginCategory(), "Mesh");
        EXPECT_STREQ(object->pluginType(), row.type);
        EXPECT_STREQ(object->pluginName(), "FacetGrid");
        EXPECT_EQ(object->name(), "a");
        EXPECT_EQ(object->label(), "b");
        EXPECT_EQ(object->logger().name(), "FacetGrid");
        const auto* mesh = dynamic_cast<const KvCellMesh*>(object.get());
        ASSERT_NE(mesh, nullptr);
        EXPECT_NE(static_cast<const void*>(mesh), static_cast<const void*>(object.get()));
        EXPECT_TRUE(mesh->hasCapability("topology"));
        EXPECT_FALSE(mesh->hasCapability("stateDump"));
    }
    loader.unload();
}

TEST(FacetGridModule, VersionListsAreBuiltOnce)
{
    Module loader;
    KvPluginObjectFactory* factory = factoryOf(loader.instance());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(&factory->versionInfo(), &factory->versionInfo());
    EXPECT_EQ(factory->versionInfo(), QStringList({"1.4.0", "Mar-31-2021", "3606", "Jun-30-2021 00:25:47", "3614",
                                                   "plugins/mesh/facetGrid"}));
    EXPECT_EQ(factory->revisionDependencies(),
              QStringList({"utils/lua_glue", "3538", "utils/unit", "3220", "kavraCoreLib", "3614", "kavraLuaCoreLib",
                           "3614", "plugins/mesh/kavraMesh", "3614"}));
    auto versionInfo =
        reinterpret_cast<const QStringList& (*)()>(QLibrary(modulePath).resolve("_Z23KvpFacetGridVersionInfov"));
    auto dependencies = reinterpret_cast<const QStringList& (*)()>(
        QLibrary(modulePath).resolve("_Z32KvpFacetGridRevisionDependenciesv"));
    ASSERT_NE(versionInfo, nullptr);
    ASSERT_NE(dependencies, nullptr);
    EXPECT_EQ(&versionInfo(), &factory->versionInfo());
    EXPECT_EQ(&dependencies(), &factory->revisionDependencies());
    loader.unload();
}

TEST(FacetGridModule, ScriptResourceLivesWhileLoaded)
{
    EXPECT_FALSE(QFile::exists(scriptPath));
    Module loader;
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(),
              QByteArray("\r\n"
                         "--\r\n"
                         "-- Check private attributes used to define a mesh\r\n"
                         "-- If a required field is missing or contains invalid values, \r\n"
                         "-- an error is raised by calling error().\r\n"
                         "--\r\n"
                         "function CheckFacetGridAttributes(mesh, meshType, skipGhostNodesWarn)\r\n"
                         "  -- Lets call the standard mesh checking routine\r\n"
                         "  Kavra.KavraMeshPlugin.CheckKavraMeshAttributes(mesh, meshType, skipGhostNodesWarn)\r\n"
                         "end\r\n"));
    script.close();
    ASSERT_TRUE(loader.unload()) << loader.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(scriptPath));
}

namespace {
struct CheckCall
{
    int count = 0;
    const void* mesh = nullptr;
    QString meshType;
    bool skipWarning = false;
} checkCall;

int recordCheck(lua_State* L)
{
    ++checkCall.count;
    checkCall.mesh = lua_topointer(L, 1);
    checkCall.meshType = QString::fromUtf8(lua_tostring(L, 2));
    checkCall.skipWarning = lua_toboolean(L, 3);
    return 0;
}
}

TEST(FacetGridModule, ScriptHandsItsArgumentsToTheHostCheck)
{
    Module loader;
    ASSERT_TRUE(loader.load());
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    LuaEnv env;
    env.registerFunction("Kavra.KavraMeshPlugin.CheckKavraMeshAttributes", recordCheck);
    QString error;
    ASSERT_TRUE(env.doString(QString::fromUtf8(script.readAll()), "pluginScripts.lua", &error)) << error.toStdString();
    ASSERT_TRUE(env.doString("mesh = { nodes = {}, cells = {} }\nCheckFacetGridAttributes(mesh, 'elem', true)", "model",
                             &error))
        << error.toStdString();
    EXPECT_EQ(checkCall.count, 1);
    EXPECT_EQ(checkCall.meshType, "elem");
    EXPECT_TRUE(checkCall.skipWarning);
    lua_getglobal(env.state(), "mesh");
    EXPECT_EQ(checkCall.mesh, lua_topointer(env.state(), -1));
    lua_pop(env.state(), 1);
    loader.unload();
}
