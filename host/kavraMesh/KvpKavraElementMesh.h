#pragma once

#include "KvElementMesh.h"
#include "KvLuaElementMesh.h"
#include "KvpKavraCellAllocators.h"
#include "KvpKavraMeshBase.h"

// The plain array mesh of finite elements: plug-in "KavraMesh", type "elem".
class KvpKavraElementMesh
    : public KvpKavraMeshBase<KvElementMesh, KvLuaElementMesh, &kavraElementAllocator, &kavraGhostElementAllocator>
{
public:
    using KvpKavraMeshBase::KvpKavraMeshBase;
    const char* pluginType() const override;
};
