#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class KvPluginObjectFactory;
class QPluginLoader;

// The plug-in libraries of one directory: every module whose metadata names the factory
// interface is loaded and its factory kept by plug-in name.
class KvPluginRegistry
{
public:
    explicit KvPluginRegistry(const QString& directory);
    ~KvPluginRegistry();
    KvPluginRegistry(const KvPluginRegistry&) = delete;
    KvPluginRegistry& operator=(const KvPluginRegistry&) = delete;

    // The factory of a plug-in ("ReactiveTransport", "FacetGrid"), or null.
    KvPluginObjectFactory* factory(const QString& pluginName) const;
    QStringList pluginNames() const;
    // The plug-ins whose factory makes objects of a category ("Mesh", "Physics").
    QStringList pluginNamesMaking(const QString& category) const;
    // A few lines per plug-in: file, class name, interface id, versions and revisions, and the
    // metadata of each physics type it makes.
    QString describe() const;
    // Why no plug-in was found (the folder does not exist or holds none); empty otherwise.
    const QString& problem() const { return _problem; }

private:
    struct Plugin
    {
        QPluginLoader* loader;
        KvPluginObjectFactory* factory;
    };
    QList<Plugin> _plugins;
    QString _problem;
};
