#include "KvpFacetGridFactory.h"

#include "KvpFacetGridVersion.h"
#include "KvpOmCellFacetGrid.h"
#include "KvpOmElementFacetGrid.h"

namespace {
typedef KvPluginObject* (*Creator)(KvSimulationData*, const QString&, const QString&, const KvLogCategory&);

template <class T>
KvPluginObject* create(KvSimulationData* simulationData, const QString& name, const QString& label,
                       const KvLogCategory& logger)
{
    return new T(simulationData, name, label, logger);
}

struct FactoryRow
{
    const char* type;
    Creator creator;
};

const FactoryRow factoryTable[] = {
    {"cell", &create<KvpOmCellFacetGrid>},
    {"elem", &create<KvpOmElementFacetGrid>},
};
}

KvpFacetGridFactory::KvpFacetGridFactory() : QObject(nullptr), KvPluginObjectFactory(QStringLiteral("FacetGrid")) {}

KvPluginObject* KvpFacetGridFactory::createPluginObject(const QString&, const QString& type,
                                                        KvSimulationData* simulationData, const QString& name,
                                                        const QString& label)
{
    for (const FactoryRow& row : factoryTable)
        if (type == QLatin1String(row.type))
            return row.creator(simulationData, name, label, logger());
    return nullptr;
}

const QStringList& KvpFacetGridFactory::versionInfo() const
{
    return KvpFacetGridVersionInfo();
}

const QStringList& KvpFacetGridFactory::revisionDependencies() const
{
    return KvpFacetGridRevisionDependencies();
}
