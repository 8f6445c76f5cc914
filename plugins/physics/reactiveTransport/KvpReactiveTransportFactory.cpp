#include "KvpReactiveTransportFactory.h"

#include "KvpChemicalInterface.h"
#include "KvpChemicalReaction.h"
#include "KvpFixedReaction.h"
#include "KvpIphreeqcProcess.h"
#include "KvpIphreeqcReaction.h"
#include "KvpLinearReaction.h"
#include "KvpPipeFixedReaction.h"
#include "KvpPipeNonLinearReaction.h"
#include "KvpReactiveTransportVersion.h"
#include "ReactiveTransportConstants.h"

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
    const char* category;
    const char* type;
    Creator creator;
};

const FactoryRow factoryTable[] = {
    {"Process", "iphreeqc", &create<KvpIphreeqcProcess>},
    {"Physics", "fixed", &create<KvpFixedReaction>},
    {"Physics", "linear", &create<KvpLinearReaction>},
    {"Physics", "iphreeqc", &create<KvpIphreeqcReaction>},
    {"Physics", "chemicalReaction", &create<KvpChemicalReaction>},
    {"Physics", "interface", &create<KvpChemicalInterface>},
    {"Physics", "pipeFixedReaction", &create<KvpPipeFixedReaction>},
    {"Physics", "pipeNonLinearReaction", &create<KvpPipeNonLinearReaction>},
};
}

KvpReactiveTransportFactory::KvpReactiveTransportFactory()
    : QObject(nullptr), KvPluginObjectFactory(QString::fromLatin1(ReactiveTransport::pluginName))
{
}

KvPluginObject* KvpReactiveTransportFactory::createPluginObject(const QString& category, const QString& type,
                                                                KvSimulationData* simulationData,
                                                                const QString& name, const QString& label)
{
    for (const FactoryRow& row : factoryTable)
        if (category == QLatin1String(row.category) && type == QLatin1String(row.type))
            return row.creator(simulationData, name, label, logger());
    return nullptr;
}

const QStringList& KvpReactiveTransportFactory::versionInfo() const
{
    return KvpReactiveTransportVersionInfo();
}

const QStringList& KvpReactiveTransportFactory::revisionDependencies() const
{
    return KvpReactiveTransportRevisionDependencies();
}
