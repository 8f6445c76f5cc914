/*
 * Loads every .so file in a folder whose metadata names the factory interface, keeping each loader
 * with its factory for lookups by plug-in name and for a text report. The loaders are unloaded and
 * freed in the destructor. When the folder is missing or yields no factory, problem() says why.
 */
#include "KvPluginRegistry.h"

#include "KvPluginObjectFactory.h"

#include "KvMetaDataText.h"
#include "KvPluginObject.h"
#include "KvSimulationData.h"
#include "KvpFemPhysics.h"

#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>

#include <memory>

namespace {
// The metadata of each physics type the factory makes.
QString describePhysics(KvPluginObjectFactory& factory)
{
    QString text;
    KvSimulationData simulationData;
    for (const QString& type : factory.objectTypes("Physics")) {
        // Each physics type is built once, with a throwaway simulation data object, only to read
        // its metadata, and is freed at the end of the iteration; objects that are not FEM physics
        // are skipped.
        const std::unique_ptr<KvPluginObject> object(factory.createPluginObject("Physics", type, &simulationData, type, ""));
        const auto* physics = dynamic_cast<const KvpFemPhysics*>(object.get());
        if (!physics)
            continue;
        text += QStringLiteral("  physics type \"%1\"\n").arg(type);
        text += describePhysicsMetaData(*physics->physicsMetaDataMap(), 4);
    }
    return text;
}
}

KvPluginRegistry::KvPluginRegistry(const QString& directory)
{
    const QDir dir(directory);
    if (!dir.exists()) {
        _problem = QStringLiteral("the plug-in folder %1 does not exist").arg(directory);
        return;
    }
    // Files are taken in name order, so when a plug-in name repeats, factory() returns the one
    // from the first file.
    for (const QString& file : dir.entryList({"*.so"}, QDir::Files, QDir::Name)) {
        auto* loader = new QPluginLoader(dir.filePath(file));
        // The interface id is read from the metadata before instance() loads the library, so
        // modules of other interfaces are dropped without being loaded.
        if (loader->metaData().value("IID").toString() != QLatin1String(KvPluginObjectFactory_iid)) {
            delete loader;
            continue;
        }
        auto* factory = qobject_cast<KvPluginObjectFactory*>(loader->instance());
        if (!factory) {
            delete loader;
            continue;
        }
        // The loader is kept as long as the registry, since the factory lives in its library.
        _plugins.append({loader, factory});
    }
    if (_plugins.isEmpty())
        _problem = QStringLiteral("the plug-in folder %1 holds no plug-in").arg(dir.absolutePath());
}

KvPluginRegistry::~KvPluginRegistry()
{
    for (const Plugin& plugin : _plugins) {
        plugin.loader->unload();
        delete plugin.loader;
    }
}

KvPluginObjectFactory* KvPluginRegistry::factory(const QString& pluginName) const
{
    for (const Plugin& plugin : _plugins)
        if (plugin.factory->pluginName() == pluginName)
            return plugin.factory;
    return nullptr;
}

QStringList KvPluginRegistry::pluginNames() const
{
    QStringList names;
    for (const Plugin& plugin : _plugins)
        names << plugin.factory->pluginName();
    return names;
}

QStringList KvPluginRegistry::pluginNamesMaking(const QString& category) const
{
    QStringList names;
    for (const Plugin& plugin : _plugins)
        if (!plugin.factory->objectTypes(category).isEmpty())
            names << plugin.factory->pluginName();
    return names;
}

QString KvPluginRegistry::describe() const
{
    QString text;
    for (const Plugin& plugin : _plugins) {
        const QJsonObject metaData = plugin.loader->metaData();
        const QStringList& version = plugin.factory->versionInfo();
        // The Qt version is packed as major, minor and patch bytes: 0x050F02 gives 5.15.
        text += QStringLiteral("%1\n  file: %2\n  class: %3\n  interface: %4\n  built with Qt %5.%6\n")
                    .arg(plugin.factory->pluginName(), plugin.loader->fileName(),
                         metaData.value("className").toString(), metaData.value("IID").toString())
                    .arg(metaData.value("version").toInt() >> 16)
                    .arg((metaData.value("version").toInt() >> 8) & 0xff);
        text += QStringLiteral("  version: %1\n").arg(version.join(" | "));
        const QStringList& revisions = plugin.factory->revisionDependencies();
        // Revisions come as name and revision pairs; an odd last entry is left out.
        for (int i = 0; i + 1 < revisions.size(); i += 2)
            text += QStringLiteral("  depends on %1 revision %2\n").arg(revisions[i], revisions[i + 1]);
        text += describePhysics(*plugin.factory);
    }
    return text;
}
