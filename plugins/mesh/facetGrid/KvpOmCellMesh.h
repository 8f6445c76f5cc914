#pragma once

#include "KvCellMesh.h"
#include "KvLuaCell.h"
#include "KvLuaCellMesh.h"
#include "KvpOmCellMeshBase.h"

// The facetGrid mesh of plain cells: type "cell".
class KvpOmCellMesh : public KvpOmCellMeshBase<KvCellMesh, KvLuaCellMesh, KvCell, KvLuaCell>
{
public:
    using KvpOmCellMeshBase::KvpOmCellMeshBase;
    const char* pluginType() const override;
};
