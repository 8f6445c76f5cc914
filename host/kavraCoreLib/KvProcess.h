#pragma once

#include "KvPluginObject.h"

#include <QStringList>

class LuaObjRef;

// A plug-in object that offers native functions to the model script.
class KvProcess : public KvPluginObject
{
public:
    KvProcess(KvSimulationData* simulationData, const QString& name, const QString& label,
              const KvLogCategory& logger);

    const char* pluginCategory() const override;
    // Puts the process functions into the referenced Lua table.
    virtual void registerProcessFunctions(LuaObjRef& table) = 0;
    virtual QStringList processFunctionNames() const = 0;
};
