/*
 * Maps a category and type name pair to the constructor of a reactive transport object through one
 * static table, which both the creation and the type listing scan. createPluginObject passes the
 * simulation data, name, label and the factory's logger to the matching creator. The version lists
 * come from the version unit.
 */
#include "KvpReactiveTransportFactory.h"

#include "KvpChemicalInterface.h"
#include "KvpChemicalReaction.h"
#include "KvpFixedReaction.h"
#include "KvpIphreeqcProcess.h"
#include "KvpIphreeqcReaction.h"
#include "KvpLinearReaction.h"
#include "KvpPipeFixedReaction.h"
#include "KvpPipeNonLinearReaction.h"
#include "KvpPluginFrame.h"
#include "KvpReactiveTransportVersion.h"
#include "ReactiveTransportConstants.h"

namespace {
struct FactoryRow
{
    const char* category;
    const char* type;
    KvpPluginFrame::Creator creator;
};

// "iphreeqc" appears under both "Process" and "Physics", so a lookup must match both fields to
// pick the process or the reaction.
const FactoryRow factoryTable[] = {
    {"Process", "iphreeqc", &KvpPluginFrame::create<KvpIphreeqcProcess>},
    {"Physics", "fixed", &KvpPluginFrame::create<KvpFixedReaction>},
    {"Physics", "linear", &KvpPluginFrame::create<KvpLinearReaction>},
    {"Physics", "iphreeqc", &KvpPluginFrame::create<KvpIphreeqcReaction>},
    {"Physics", "chemicalReaction", &KvpPluginFrame::create<KvpChemicalReaction>},
    {"Physics", "interface", &KvpPluginFrame::create<KvpChemicalInterface>},
    {"Physics", "pipeFixedReaction", &KvpPluginFrame::create<KvpPipeFixedReaction>},
    {"Physics", "pipeNonLinearReaction", &KvpPluginFrame::create<KvpPipeNonLinearReaction>},
};
}

// The base is named with the plug-in name shared by the plug-in's objects, and the QObject has no
// parent.
KvpReactiveTransportFactory::KvpReactiveTransportFactory()
    : QObject(nullptr), KvPluginObjectFactory(QString::fromLatin1(ReactiveTransport::pluginName))
{
}

KvPluginObject* KvpReactiveTransportFactory::createPluginObject(const QString& category, const QString& type,
                                                                KvSimulationData* simulationData,
                                                                const QString& name, const QString& label)
{
    // The first row whose category and type both match creates the object, and an unknown pair
    // gives null rather than an error.
    for (const FactoryRow& row : factoryTable)
        if (category == QLatin1String(row.category) && type == QLatin1String(row.type))
            return row.creator(simulationData, name, label, logger());
    return nullptr;
}

QStringList KvpReactiveTransportFactory::objectTypes(const QString& category) const
{
    QStringList types;
    // Types come out in table order: seven for "Physics", one for "Process" and an empty list for
    // any other category.
    for (const FactoryRow& row : factoryTable)
        if (category == QLatin1String(row.category))
            types << QString::fromLatin1(row.type);
    return types;
}

const QStringList& KvpReactiveTransportFactory::versionInfo() const
{
    return KvpReactiveTransportVersionInfo();
}

const QStringList& KvpReactiveTransportFactory::revisionDependencies() const
{
    return KvpReactiveTransportRevisionDependencies();
}
