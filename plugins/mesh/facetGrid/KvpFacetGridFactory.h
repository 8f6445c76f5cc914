#pragma once

#include "KvPluginObjectFactory.h"

#include <QObject>

// Creates the facetGrid meshes: type "cell" and type "elem", whatever the category.
class KvpFacetGridFactory : public QObject, public KvPluginObjectFactory
{
    Q_OBJECT
    Q_INTERFACES(KvPluginObjectFactory)

public:
    KvpFacetGridFactory();

    KvPluginObject* createPluginObject(const QString& category, const QString& type,
                                       KvSimulationData* simulationData, const QString& name,
                                       const QString& label) override;
    // Its two types under "Mesh", the category the host asks a mesh plug-in for.
    QStringList objectTypes(const QString& category) const override;
    const QStringList& versionInfo() const override;
    const QStringList& revisionDependencies() const override;
};
