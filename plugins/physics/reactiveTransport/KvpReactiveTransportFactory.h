/*
 * Declares the plug-in's object factory, which is a QObject so that Q_INTERFACES can expose it as
 * a KvPluginObjectFactory. It creates objects by category and type, lists the types of a category,
 * and reports the version and revision lists.
 */
#pragma once

#include "KvPluginObjectFactory.h"

#include <QObject>

// Creates the physics and process objects of the reactive transport plug-in.
class KvpReactiveTransportFactory : public QObject, public KvPluginObjectFactory
{
    Q_OBJECT
    Q_INTERFACES(KvPluginObjectFactory)

public:
    KvpReactiveTransportFactory();

    KvPluginObject* createPluginObject(const QString& category, const QString& type,
                                       KvSimulationData* simulationData, const QString& name,
                                       const QString& label) override;
    QStringList objectTypes(const QString& category) const override;
    const QStringList& versionInfo() const override;
    const QStringList& revisionDependencies() const override;
};
