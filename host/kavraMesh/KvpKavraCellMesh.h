#pragma once

#include "KvLuaCellMesh.h"
#include "KvpKavraCellAllocators.h"
#include "KvpKavraMeshBase.h"

// The plain array mesh of cells: plug-in "KavraMesh", type "cell".
class KvpKavraCellMesh
    : public KvpKavraMeshBase<KvCellMesh, KvLuaCellMesh, &kavraCellAllocator, &kavraGhostCellAllocator>
{
public:
    using KvpKavraMeshBase::KvpKavraMeshBase;
    const char* pluginType() const override;
};
