/*
 * Gives the element mesh its plug-in type, "elem", under "KavraMesh".
 */
#include "KvpKavraElementMesh.h"

const char* KvpKavraElementMesh::pluginType() const
{
    return "elem";
}
