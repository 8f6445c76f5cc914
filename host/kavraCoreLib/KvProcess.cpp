/*
 * Gives process plug-in objects the category "Process" and passes construction straight to the
 * plug-in object base.
 */
#include "KvProcess.h"

KvProcess::KvProcess(KvSimulationData* simulationData, const QString& name, const QString& label,
                     const KvLogCategory& logger)
    : KvPluginObject(simulationData, name, label, logger)
{
}

const char* KvProcess::pluginCategory() const
{
    return "Process";
}
