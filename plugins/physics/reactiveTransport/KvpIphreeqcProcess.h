#pragma once

#include "KvProcess.h"

#include <QCoreApplication>

struct lua_State;

// The plug-in's process: publishes its table of process functions to the model script as
// native closures that honour cancellation, time the call and log the memory in use.
class KvpIphreeqcProcess : public KvProcess
{
    Q_DECLARE_TR_FUNCTIONS(KvpIphreeqcProcess)

public:
    // One row of the function table; the function returns the number of results it pushed.
    struct ProcessFunctionEntry
    {
        const char* name;
        int (*function)(KvpIphreeqcProcess* process, lua_State* L);
    };

    KvpIphreeqcProcess(KvSimulationData* simulationData, const QString& name, const QString& label,
                       const KvLogCategory& logger);
    ~KvpIphreeqcProcess() override;

    const char* pluginName() const override;
    const char* pluginType() const override;
    void registerProcessFunctions(LuaObjRef& table) override;
    QStringList processFunctionNames() const override;

    // The body of every published closure; upvalues: the table row, the process, its logger.
    static int callProcessFunction(lua_State* L);
    static int dummyTest(KvpIphreeqcProcess* process, lua_State* L);

private:
    static const ProcessFunctionEntry functionTable[];
};
