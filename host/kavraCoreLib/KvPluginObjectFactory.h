#pragma once

#include "KvLogCategory.h"

#include <QObject>
#include <QStringList>

class KvPluginObject;
class KvSimulationData;

// The interface a plug-in's factory implements beside QObject.
class KvPluginObjectFactory
{
public:
    explicit KvPluginObjectFactory(const QString& pluginName);
    virtual ~KvPluginObjectFactory();

    // A new object owned by the caller, or null when the pair is not in the factory's table.
    virtual KvPluginObject* createPluginObject(const QString& category, const QString& type,
                                               KvSimulationData* simulationData, const QString& name,
                                               const QString& label) = 0;
    // The types the factory makes in a category ("Physics", "Process"); none by default.
    virtual QStringList objectTypes(const QString& category) const;
    virtual const QStringList& versionInfo() const = 0;
    virtual const QStringList& revisionDependencies() const = 0;

    const QString& pluginName() const { return _pluginName; }
    const KvLogCategory& logger() const { return _logger; }

private:
    QString _pluginName;
    KvLogCategory _logger;
};

#define KvPluginObjectFactory_iid "Kavra.PluginFactoryInterface.1.1"
Q_DECLARE_INTERFACE(KvPluginObjectFactory, KvPluginObjectFactory_iid)
