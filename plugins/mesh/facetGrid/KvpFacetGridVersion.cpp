/*
 * Holds the plug-in's version and dependency lists; each is built once, on the first call, and the
 * same list is returned by reference afterwards.
 */
#include "KvpFacetGridVersion.h"

const QStringList& KvpFacetGridVersionInfo()
{
    static const QStringList list{"1.4.0", "Mar-31-2021", "3606", "Jun-30-2021 00:25:47", "3614",
                                  "plugins/mesh/facetGrid"};
    return list;
}

const QStringList& KvpFacetGridRevisionDependencies()
{
    static const QStringList list{"utils/lua_glue", "3538", "utils/unit",      "3220", "kavraCoreLib", "3614",
                                  "kavraLuaCoreLib", "3614", "plugins/mesh/kavraMesh", "3614"};
    return list;
}
