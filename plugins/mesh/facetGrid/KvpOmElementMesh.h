#pragma once

#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvLuaElement.h"
#include "KvLuaElementMesh.h"
#include "KvpOmCellMeshBase.h"

// The facetGrid mesh of finite elements: type "elem", with the hierarchical order set that its
// mesh table named.
class KvpOmElementMesh : public KvpOmCellMeshBase<KvElementMesh, KvLuaElementMesh, KvElement, KvLuaElement>
{
public:
    using KvpOmCellMeshBase::KvpOmCellMeshBase;
    const char* pluginType() const override;
    // P and Q of the mesh's order set; 0 without a hierarchical order.
    int hPOrder() const override;
    int hQOrder() const override;
};
