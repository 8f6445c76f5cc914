/*
 * Publishes each row of a static name-to-function table into a Lua table as a C closure that
 * carries the row, the process and its logger as light userdata upvalues. When the script calls
 * one, callProcessFunction first checks for cancellation. Inside a timing scope it then wraps the
 * row in a second closure and runs it under a protected call, so a Lua error stops there instead
 * of unwinding past the timer. After the scope it re-raises any error, or logs memory use and
 * hands back what the function left on the stack.
 */
#include "KvpIphreeqcProcess.h"

#include "KvLogMemoryUsage.h"
#include "KvTimeMsg.h"
#include "LuaCall.h"
#include "LuaEnv.h"
#include "LuaObjRef.h"
#include "ReactiveTransportConstants.h"

#include <lua.hpp>

// The row with a null name ends the table: registerProcessFunctions and processFunctionNames both
// stop at it, so new rows must go above it.
const KvpIphreeqcProcess::ProcessFunctionEntry KvpIphreeqcProcess::functionTable[] = {
    {"dummyTest", &KvpIphreeqcProcess::dummyTest},
    {nullptr, nullptr},
};

namespace {
typedef KvpIphreeqcProcess::ProcessFunctionEntry Entry;

// Upvalue 1 is the table row and upvalue 2 the process, in the order both registerProcessFunctions
// and callProtected push them; changing either push order breaks these readers.
const Entry* upvalueRow(lua_State* L)
{
    return static_cast<const Entry*>(lua_touserdata(L, lua_upvalueindex(1)));
}

KvpIphreeqcProcess* upvalueProcess(lua_State* L)
{
    return static_cast<KvpIphreeqcProcess*>(lua_touserdata(L, lua_upvalueindex(2)));
}

// Runs the row's function with the process as arguments; Lua errors unwind to here only.
int runRow(lua_State* L)
{
    return upvalueRow(L)->function(upvalueProcess(L), L);
}

// Calls the row's function on the closure's arguments under lua_pcall, so that an error it
// raises never unwinds across a C++ object; leaves its results, or the error value, on the stack.
int callProtected(lua_State* L, const Entry* row, KvpIphreeqcProcess* process)
{
    // Every value on the stack at entry is a script argument; once the closure is inserted below
    // them, all of them are passed on, and LUA_MULTRET keeps every result.
    const int numArgs = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<Entry*>(row));
    lua_pushlightuserdata(L, process);
    lua_pushcclosure(L, runRow, 2);
    // A call needs the function beneath its arguments, so the new closure is moved to index 1.
    lua_insert(L, 1);
    return LuaCall::protectedCall(L, numArgs, LUA_MULTRET);
}

void pushCancelMessage(lua_State* L)
{
    const QByteArray text = KvpIphreeqcProcess::tr("Script canceled.").toLatin1();
    lua_pushstring(L, text.constData());
}
}

KvpIphreeqcProcess::KvpIphreeqcProcess(KvSimulationData* simulationData, const QString& name,
                                       const QString& label, const KvLogCategory& logger)
    : KvProcess(simulationData, name, label, logger)
{
}

KvpIphreeqcProcess::~KvpIphreeqcProcess() = default;

const char* KvpIphreeqcProcess::pluginName() const
{
    return ReactiveTransport::pluginName;
}

const char* KvpIphreeqcProcess::pluginType() const
{
    return "iphreeqc";
}

void KvpIphreeqcProcess::registerProcessFunctions(LuaObjRef& table)
{
    lua_State* L = table.state();
    // The target table sits on top of the stack while each name-closure pair is stored at -3;
    // lua_settop(L, -2) then pops it, leaving the stack as it was.
    table.push();
    const KvLogCategory* log = &logger();
    for (const Entry* row = functionTable; row->name; ++row) {
        lua_pushstring(L, row->name);
        lua_pushlightuserdata(L, const_cast<Entry*>(row));
        lua_pushlightuserdata(L, this);
        // The logger goes in as upvalue 3 because the static callProcessFunction has no other
        // route to it.
        lua_pushlightuserdata(L, const_cast<KvLogCategory*>(log));
        lua_pushcclosure(L, callProcessFunction, 3);
        lua_settable(L, -3);
    }
    lua_settop(L, -2);
}

QStringList KvpIphreeqcProcess::processFunctionNames() const
{
    QStringList names;
    for (const Entry* row = functionTable; row->name; ++row)
        names << QString(row->name);
    return names;
}

int KvpIphreeqcProcess::callProcessFunction(lua_State* L)
{
    // A pending cancel is raised before any timing or work begins.
    if (LuaEnv::cancelRequested(L)) {
        pushCancelMessage(L);
        return lua_error(L);
    }
    const Entry* row = upvalueRow(L);
    KvpIphreeqcProcess* process = upvalueProcess(L);
    const KvLogCategory* log = static_cast<const KvLogCategory*>(lua_touserdata(L, lua_upvalueindex(3)));
    int status;
    {
        KvTimeMsg timeMsg(*log, tr("Process %1()").arg(row->name));
        status = callProtected(L, row, process);
    }
    if (status != LUA_OK)
        return lua_error(L);  // the function's error value, raised with no C++ object alive
    KvLogMemoryUsage(*log, tr("after running process %1()").arg(row->name));
    // All values left on the stack become the script's results.
    return lua_gettop(L);
}

// Pushes nothing and returns 0, so the script gets no results; the trace check skips building the
// message when tracing is off.
int KvpIphreeqcProcess::dummyTest(KvpIphreeqcProcess* process, lua_State*)
{
    const KvLogCategory& log = process->logger();
    if (log.isEnabled(KvLogCategory::Trace))
        log.log(KvLogCategory::Trace, tr("%1: dummyTest() called.").arg(process->pluginName()));
    return 0;
}
