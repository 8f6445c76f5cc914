/*
 * Holds two fixed string lists, one about the plug-in itself and one about the modules it depends
 * on. Each is a function-local static, built on the first call and returned by reference after
 * that.
 */
#include "KvpReactiveTransportVersion.h"

const QStringList& KvpReactiveTransportVersionInfo()
{
    static const QStringList list{"1.4.0", "Mar-31-2021", "3500", "Jun-30-2021 00:25:47", "3614",
                                  "plugins/physics/reactiveTransport"};
    return list;
}

const QStringList& KvpReactiveTransportRevisionDependencies()
{
    static const QStringList list{"utils/lua_glue", "3538", "utils/unit", "3220", "kavraCoreLib", "3614",
                                  "plugins/process/elementSolver", "3603"};
    return list;
}
