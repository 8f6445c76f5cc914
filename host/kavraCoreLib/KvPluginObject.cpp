/*
 * Base defaults for plug-in objects: they keep the simulation data pointer, name, label and their
 * own logger copy, and loading private data succeeds without reading the table.
 */
#include "KvPluginObject.h"

KvPluginObject::KvPluginObject(KvSimulationData* simulationData, const QString& name,
                               const QString& label, const KvLogCategory& logger)
    : _simulationData(simulationData), _name(name), _label(label), _logger(logger)
{
}

KvPluginObject::~KvPluginObject() = default;

bool KvPluginObject::loadPrivateData(LuaTable&)
{
    return true;
}

void KvPluginObject::printParameters() const
{
    // Logs one info line with the plug-in name, then the type, then the object name in quotes.
    _logger.log(KvLogCategory::Info, QStringLiteral("%1 %2 \"%3\"").arg(pluginName(), pluginType(), _name));
}

const KvLogCategory& KvPluginObject::logger() const
{
    return _logger;
}
