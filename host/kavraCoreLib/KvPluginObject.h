#pragma once

#include "KvLogCategory.h"

#include <QString>

class KvSimulationData;
class LuaTable;

// Root of every object that a plug-in factory creates.
class KvPluginObject
{
public:
    KvPluginObject(KvSimulationData* simulationData, const QString& name, const QString& label,
                   const KvLogCategory& logger);
    KvPluginObject(const KvPluginObject&) = default;
    virtual ~KvPluginObject();

    virtual const char* pluginCategory() const = 0;
    virtual const char* pluginName() const = 0;
    virtual const char* pluginType() const = 0;
    virtual bool loadPrivateData(LuaTable& table);
    virtual void printParameters() const;
    virtual const KvLogCategory& logger() const;

    KvSimulationData* simulationData() const { return _simulationData; }
    const QString& name() const { return _name; }
    const QString& label() const { return _label; }

private:
    KvSimulationData* _simulationData;
    QString _name;
    QString _label;
    KvLogCategory _logger;  // a copy: the factory that handed it over may go first
};
