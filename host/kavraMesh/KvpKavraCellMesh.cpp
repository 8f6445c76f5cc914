/*
 * Names the cell mesh's plug-in type, "cell", under the plug-in "KavraMesh".
 */
#include "KvpKavraCellMesh.h"

const char* KvpKavraCellMesh::pluginType() const
{
    return "cell";
}
