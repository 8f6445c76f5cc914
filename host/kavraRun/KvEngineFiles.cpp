/*
 * Lists the geochemical physics' working files: two per node, numbered from 0, then the boundary
 * file.
 */
#include "KvEngineFiles.h"

QStringList kvEngineFiles(int numNodes)
{
    QStringList names;
    names.reserve(2 * numNodes + 1);
    for (int node = 0; node < numNodes; ++node)
        names << QStringLiteral("calcite%1.sel").arg(node) << QStringLiteral("reaction%1.dmp").arg(node);
    names << QStringLiteral("BC.sel");
    return names;
}
