/*
 * Gives the plain-cell facetGrid mesh its plugin type, the string "cell".
 */
#include "KvpOmCellMesh.h"

const char* KvpOmCellMesh::pluginType() const
{
    return "cell";
}
