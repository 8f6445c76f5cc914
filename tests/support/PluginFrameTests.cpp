// The plug-in protocol, checked for each plug-in module as the host opens it.
#include "PluginFrameTests.h"

#include "KvPluginObjectFactory.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>

// Null when the module gives no instance or one that is not a KvPluginObjectFactory.
KvPluginObjectFactory* PluginModule::factory()
{
    return qobject_cast<KvPluginObjectFactory*>(instance());
}

namespace {
// A CBOR text-string header: one byte for fewer than 24 bytes, else 0x78 and the length.
QByteArray textHeader(int length)
{
    // For a 20-byte name the header is the single byte 0x74; for 40 bytes it is 0x78 followed by
    // 40. The two-byte form holds lengths up to 255.
    return length < 24 ? QByteArray(1, char(0x60 + length)) : QByteArray("\x78") + char(length);
}
}

TEST_P(PluginFrame, MetadataIsReadWithoutLoading)
{
    PluginModule loader(GetParam().modulePath);
    const QJsonObject metaData = loader.metaData();
    EXPECT_EQ(metaData.value("IID").toString(), "Kavra.PluginFactoryInterface.1.1");
    EXPECT_EQ(metaData.value("className").toString(), GetParam().className);
    EXPECT_EQ(metaData.value("version").toInt(), 0x050C00);
    EXPECT_FALSE(metaData.value("debug").toBool());
    EXPECT_FALSE(metaData.contains("MetaData"));
    EXPECT_FALSE(loader.isLoaded());
}

TEST_P(PluginFrame, QueryMetadataGivesTheExactSection)
{
    QLibrary library(GetParam().modulePath);
    // Resolving loads the library; the entry point returns a pointer to the module's metadata.
    auto query = reinterpret_cast<const char* (*)()>(library.resolve("qt_plugin_query_metadata"));
    ASSERT_NE(query, nullptr);
    const QByteArray& name = GetParam().className;
    // The expected bytes are a fixed prefix, the interface id, one byte, then the class name with
    // its text header and a final ff byte; the header's length makes the check exact for each
    // plug-in's name.
    const QByteArray expected = QByteArray("QTMETADATA !") + QByteArray::fromHex("00050c00bf027820")
                                + "Kavra.PluginFactoryInterface.1.1" + QByteArray("\x03") + textHeader(name.size())
                                + name + QByteArray::fromHex("ff");
    // Only as many bytes as expected are compared, read from the returned pointer.
    EXPECT_EQ(QByteArray(query(), expected.size()), expected);
    library.unload();
}

TEST_P(PluginFrame, FactoryIsASingletonUntilDeleted)
{
    PluginModule loader(GetParam().modulePath);
    QObject* first = loader.instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loader.instance(), first);
    auto instanceFunction =
        reinterpret_cast<QObject* (*)()>(QLibrary(GetParam().modulePath).resolve("qt_plugin_instance"));
    ASSERT_NE(instanceFunction, nullptr);
    // The raw exported entry point returns the same object the loader handed out.
    EXPECT_EQ(instanceFunction(), first);

    QPointer<QObject> watch(first);
    delete first;
    // QPointer nulls itself when its object is deleted, which shows the delete went through.
    EXPECT_TRUE(watch.isNull());
    // After the delete, the entry point makes a fresh factory and returns it again on later calls.
    QObject* second = instanceFunction();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(instanceFunction(), second);
    EXPECT_NE(qobject_cast<KvPluginObjectFactory*>(second), nullptr);
    delete second;  // the loader owns only the factory it made
    loader.unload();
}

TEST_P(PluginFrame, MetacastAnswersTheClassAndTheInterface)
{
    PluginModule loader(GetParam().modulePath);
    QObject* factory = loader.instance();
    ASSERT_NE(factory, nullptr);
    // The interface pointer is expected to differ from the QObject pointer; both the interface
    // name and the interface id must cast to it.
    void* asInterface = factory->qt_metacast("KvPluginObjectFactory");
    EXPECT_EQ(factory->qt_metacast("Kavra.PluginFactoryInterface.1.1"), asInterface);
    EXPECT_EQ(asInterface, static_cast<void*>(loader.factory()));
    EXPECT_EQ(factory->qt_metacast(GetParam().className.constData()), static_cast<void*>(factory));
    EXPECT_NE(asInterface, static_cast<void*>(factory));
    EXPECT_EQ(factory->qt_metacast(nullptr), nullptr);
    EXPECT_EQ(factory->qt_metacast("QObject"), static_cast<void*>(factory));
    EXPECT_EQ(factory->metaObject()->className(), GetParam().className);
    loader.unload();
}

TEST_P(PluginFrame, VersionListsAreBuiltOnce)
{
    PluginModule loader(GetParam().modulePath);
    KvPluginObjectFactory* factory = loader.factory();
    ASSERT_NE(factory, nullptr);
    // The same address on two calls shows the list is built once and kept.
    EXPECT_EQ(&factory->versionInfo(), &factory->versionInfo());
    EXPECT_EQ(factory->versionInfo(), GetParam().versionInfo);
    EXPECT_EQ(factory->revisionDependencies(), GetParam().revisionDependencies);
    QLibrary library(GetParam().modulePath);
    auto versionInfo = reinterpret_cast<const QStringList& (*)()>(library.resolve(GetParam().versionFunction));
    auto dependencies = reinterpret_cast<const QStringList& (*)()>(library.resolve(GetParam().revisionFunction));
    ASSERT_NE(versionInfo, nullptr);
    ASSERT_NE(dependencies, nullptr);
    // The exported version functions return those very objects, not copies.
    EXPECT_EQ(&versionInfo(), &factory->versionInfo());
    EXPECT_EQ(&dependencies(), &factory->revisionDependencies());
    loader.unload();
}

TEST_P(PluginFrame, ScriptResourceLivesWhileLoaded)
{
    const QString& path = GetParam().scriptPath;
    // The script file is absent before loading, present with the expected content while loaded,
    // and gone after unload.
    EXPECT_FALSE(QFile::exists(path));
    PluginModule loader(GetParam().modulePath);
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(), GetParam().script);
    script.close();
    ASSERT_TRUE(loader.unload()) << loader.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_P(PluginFrame, ExportsItsEntryPointsAndVersionFunctionsOnly)
{
    // A unique symbol (type u) pins the module in memory; any other export can be bound to.
    QProcess nm;
    // nm -D --defined-only lists the module's defined dynamic symbols, each line giving an
    // address, a type letter and a name.
    nm.start(QStringLiteral(KAVRA_NM), {"-D", "--defined-only", GetParam().modulePath});
    ASSERT_TRUE(nm.waitForFinished()) << nm.errorString().toStdString();
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList exported, unique;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Lines of another shape, such as the empty last one, are skipped.
        if (fields.size() != 3)
            continue;
        exported << fields[2];
        if (fields[1] == "u")
            unique << fields[2];
    }
    EXPECT_EQ(unique, QStringList());
    QStringList expected{"qt_plugin_instance", "qt_plugin_query_metadata", GetParam().versionFunction,
                         GetParam().revisionFunction};
    // Both lists are sorted, since the order nm prints in need not be the expected one.
    expected.sort();
    exported.sort();
    EXPECT_EQ(exported, expected);
}
