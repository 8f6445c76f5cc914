/*
 * Gives the element facetGrid mesh its type "elem" and reads its P and Q orders from the shared
 * hierarchical order table.
 */
#include "KvpOmElementMesh.h"

const char* KvpOmElementMesh::pluginType() const
{
    return "elem";
}

int KvpOmElementMesh::hPOrder() const
{
    return _cellData._hOrderIndex < 0 ? 0 : KvpCellMeshData::_hTable[_cellData._hOrderIndex].first;
}

int KvpOmElementMesh::hQOrder() const
{
    return _cellData._hOrderIndex < 0 ? 0 : KvpCellMeshData::_hTable[_cellData._hOrderIndex].second;
}
