// Opens the reactive transport module the way the host does.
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
const QString modulePath = QStringLiteral(REACTIVE_TRANSPORT_MODULE);
const QString scriptPath = QStringLiteral(":/Kavra_ReactiveTransport/pluginScripts.lua");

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

TEST(ReactiveTransportModule, MetadataIsReadWithoutLoading)
{
    Module loader;
    const QJsonObject metaData = loader.metaData();
    EXPECT_EQ(metaData.value("IID").toString(), "Kavra.PluginFactoryInterface.1.1");
    EXPECT_EQ(metaData.value("className").toString(), "KvpReactiveTransportFactory");
    EXPECT_EQ(metaData.value("version").toInt(), 0x050C00);
    EXPECT_FALSE(metaData.value("debug").toBool());
    EXPECT_FALSE(metaData.contains("MetaData"));
    EXPECT_FALSE(loader.isLoaded());
}

TEST(ReactiveTransportModule, QueryMetadataGivesTheExactSection)
{
    QLibrary library(modulePath);
    auto query = reinterpret_cast<const char* (*)()>(library.resolve("qt_plugin_query_metadata"));
    ASSERT_NE(query, nullptr);
    const QByteArray expected = QByteArray("QTMETADATA !") + QByteArray::fromHex("00050c00bf027820")
                                + "Kavra.PluginFactoryInterface.1.1" + QByteArray::fromHex("03781b")
                                + "KvpReactiveTransportFactory" + QByteArray::fromHex("ff");
    EXPECT_EQ(QByteArray(query(), expected.size()), expected);
    library.unload();
}

TEST(ReactiveTransportModule, FactoryIsASingletonUntilDeleted)
{
    Module loader;
    QObject* first = loader.instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loader.instance(), first);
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

TEST(ReactiveTransportModule, MetacastAnswersTheClassAndTheInterface)
{
    Module loader;
    QObject* factory = loader.instance();
    ASSERT_NE(factory, nullptr);
    void* asInterface = factory->qt_metacast("KvPluginObjectFactory");
    EXPECT_EQ(factory->qt_metacast("Kavra.PluginFactoryInterface.1.1"), asInterface);
    EXPECT_EQ(asInterface, static_cast<void*>(factoryOf(factory)));
    EXPECT_EQ(factory->qt_metacast("KvpReactiveTransportFactory"), static_cast<void*>(factory));
    EXPECT_NE(asInterface, static_cast<void*>(factory));
    EXPECT_EQ(factory->qt_metacast(nullptr), nullptr);
    EXPECT_EQ(factory->qt_metacast("QObject"), static_cast<void*>(factory));
    EXPECT_EQ(factory->metaObject()->className(), QByteArray("KvpReactiveTransportFactory"));
    loader.unload();
}

TEST(ReactiveTransportModule, FactoryTableIsExactAndCaseSensitive)
{
    struct Row
    {
        const char* category;
        const char* type;
        const char* expectedCategory;  // null: no object
    };
    const Row rows[] = {
        {"Process", "iphreeqc", "Process"},
        {"Physics", "iphreeqc", "Physics"},
        {"Physics", "chemicalReaction", "Physics"},
        {"Physics", "ChemicalReaction", nullptr},
        {"Physics", "fixed", "Physics"},
        {"Physics", "interface", "Physics"},
        {"Physics", "pipeFixedReaction", "Physics"},
        {"Physics", "pipeNonLinearReaction", "Physics"},
        {"Process", "fixed", nullptr},
        {"process", "iphreeqc", nullptr},
        {"physics", "fixed", nullptr},
        {"Physics", "Fixed", nullptr},
        {"Physics", "unknown", nullptr},
        {"", "", nullptr},
    };
    Module loader;
    KvPluginObjectFactory* factory = factoryOf(loader.instance());
    ASSERT_NE(factory, nullptr);
    for (const Row& row : rows) {
        std::unique_ptr<KvPluginObject> object(
            factory->createPluginObject(row.category, row.type, nullptr, "a", "b"));
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(row.category, row.type).toStdString());
        if (!row.expectedCategory) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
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

TEST(ReactiveTransportModule, VersionListsAreBuiltOnce)
{
    Module loader;
    KvPluginObjectFactory* factory = factoryOf(loader.instance());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(&factory->versionInfo(), &factory->versionInfo());
    EXPECT_EQ(factory->versionInfo(), QStringList({"1.4.0", "Mar-31-2021", "3500", "Jun-30-2021 00:25:47",
                                                   "3614", "plugins/physics/reactiveTransport"}));
    EXPECT_EQ(factory->revisionDependencies(),
              QStringList({"utils/lua_glue", "3538", "utils/unit", "3220", "kavraCoreLib", "3614",
                           "plugins/process/elementSolver", "3603"}));
    auto versionInfo = reinterpret_cast<const QStringList& (*)()>(
        QLibrary(modulePath).resolve("_Z31KvpReactiveTransportVersionInfov"));
    ASSERT_NE(versionInfo, nullptr);
    EXPECT_EQ(&versionInfo(), &factory->versionInfo());
    loader.unload();
}

TEST(ReactiveTransportModule, ScriptResourceLivesWhileLoaded)
{
    EXPECT_FALSE(QFile::exists(scriptPath));
    Module loader;
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(),
              QByteArray("-- Check private attributes used to define chemistry physics\r\n"
                         "-- If a required field is missing or contains invalid values, \r\n"
                         "-- an error is raised by calling error().\r\n"
                         "\r\n"
                         "function CheckReactiveTransportAttributes(physDef)\r\n"
                         "  Kavra.ElementSolverPlugin.CheckFemPhysics(physDef)\r\n"
                         "end\r\n"
                         "\r\n"));
    script.close();
    ASSERT_TRUE(loader.unload()) << loader.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(scriptPath));
}

namespace {
int checkedTables = 0;
const void* checkedTable = nullptr;

int recordCheck(lua_State* L)
{
    ++checkedTables;
    checkedTable = lua_topointer(L, 1);
    return 0;
}
}

TEST(ReactiveTransportModule, ScriptHandsTheDefinitionToTheHostCheck)
{
    Module loader;
    ASSERT_TRUE(loader.load());
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    LuaEnv env;
    env.registerFunction("Kavra.ElementSolverPlugin.CheckFemPhysics", recordCheck);
    QString error;
    ASSERT_TRUE(env.doString(QString::fromUtf8(script.readAll()), "pluginScripts.lua", &error))
        << error.toStdString();
    ASSERT_TRUE(env.doString("physDef = { type = 'linear', C = { 1, 2 } }\n"
                             "CheckReactiveTransportAttributes(physDef)",
                             "model", &error))
        << error.toStdString();
    EXPECT_EQ(checkedTables, 1);
    lua_getglobal(env.state(), "physDef");
    EXPECT_EQ(checkedTable, lua_topointer(env.state(), -1));
    lua_pop(env.state(), 1);
    loader.unload();
}
