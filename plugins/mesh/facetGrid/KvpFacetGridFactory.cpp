/*
 * Maps each mesh type name to a plug-in frame creator through one table, so that creating a mesh
 * and listing the types offered under "Mesh" read the same rows.
 */
#include "KvpFacetGridFactory.h"

#include "KvpFacetGridVersion.h"
#include "KvpPluginFrame.h"
#include "KvpOmCellFacetGrid.h"
#include "KvpOmElementFacetGrid.h"

namespace {
struct FactoryRow
{
    const char* type;
    KvpPluginFrame::Creator creator;
};

// Adding a row here makes a type both creatable and listed.
const FactoryRow factoryTable[] = {
    {"cell", &KvpPluginFrame::create<KvpOmCellFacetGrid>},
    {"elem", &KvpPluginFrame::create<KvpOmElementFacetGrid>},
};
}

KvpFacetGridFactory::KvpFacetGridFactory() : QObject(nullptr), KvPluginObjectFactory(QStringLiteral("FacetGrid")) {}

KvPluginObject* KvpFacetGridFactory::createPluginObject(const QString&, const QString& type,
                                                        KvSimulationData* simulationData, const QString& name,
                                                        const QString& label)
{
    // The category is not consulted: the first row whose name equals type exactly, case included,
    // creates the object with the factory's logger, and an unknown type gives null.
    for (const FactoryRow& row : factoryTable)
        if (type == QLatin1String(row.type))
            return row.creator(simulationData, name, label, logger());
    return nullptr;
}

QStringList KvpFacetGridFactory::objectTypes(const QString& category) const
{
    QStringList types;
    if (category == QLatin1String("Mesh"))
        for (const FactoryRow& row : factoryTable)
            types << QString::fromLatin1(row.type);
    return types;
}

const QStringList& KvpFacetGridFactory::versionInfo() const
{
    return KvpFacetGridVersionInfo();
}

const QStringList& KvpFacetGridFactory::revisionDependencies() const
{
    return KvpFacetGridRevisionDependencies();
}
