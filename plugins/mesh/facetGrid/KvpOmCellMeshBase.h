#pragma once

#include "KvpCellMeshBase.h"
#include "KvpKavraMeshCoordAccessor.h"
#include "KvpOmCellAllocators.h"
#include "KvpOmCellMeshData.h"
#include "KvpOmMeshCoordAccessor.h"
#include "KvpOmMeshData.h"
#include "OpenMesh3D.h"

// The facetGrid mesh over the host mesh class M with the Lua proxy LuaMesh, whose cells are of
// host class CellBase with the Lua proxy LuaCell: nodes and cells in the half-edge mesh, ghost
// nodes in the host node data, every cell made by the facetGrid allocators.
template <class M, class LuaMesh, class CellBase, class LuaCell>
class KvpOmCellMeshBase : public KvpCellMeshBase<M, KvpOmMeshCoordAccessor, KvpKavraMeshCoordAccessor, KvpOmMeshData,
                                                 KvpOmCellMeshData>
{
    using Base =
        KvpCellMeshBase<M, KvpOmMeshCoordAccessor, KvpKavraMeshCoordAccessor, KvpOmMeshData, KvpOmCellMeshData>;

public:
    using Base::Base;

    // The faces go with the half-edge mesh at once, so that the cells need not delete theirs one
    // by one.
    ~KvpOmCellMeshBase() override
    {
        if (OpenMesh3D* om = this->_nodeData.om())
            om->clear();
    }

    void pushProxy(lua_State* L, const KvLogCategory& logger) override
    {
        LuaProxy::pushObject(L, new LuaMesh(this, logger));
    }

    const char* pluginName() const override { return "FacetGrid"; }

    // As the node layer loads, after a level-4 message and false when the mesh has no half-edge
    // mesh (every registry slot was taken when it was made).
    bool loadPrivateData(LuaTable& table) override
    {
        if (!this->_nodeData.om()) {
            this->logger().log(KvLogCategory::Failure,
                               QObject::tr("Error loading mesh: the mesh has no half-edge storage; at most %1 "
                                           "FacetGrid meshes can live at once.")
                                   .arg(int(OpenMesh3D::numSlots)));
            return false;
        }
        return Base::loadPrivateData(table);
    }

    // The mesh writes nothing.
    void write() {}

protected:
    // The hierarchical-element allocator for a mesh with a hierarchical order; else the ghost or
    // plain allocator of the mesh's cell kind.
    KvCellAllocator cellAllocator(bool useGhostNodes, bool hierarchical) const override
    {
        if (hierarchical)
            return &omHElementAllocator;
        return useGhostNodes ? KvpOmAllocators<CellBase, LuaCell>::ghost : KvpOmAllocators<CellBase, LuaCell>::plain;
    }
};
