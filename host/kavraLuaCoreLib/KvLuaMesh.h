#pragma once

#include "KvLogCategory.h"
#include "LuaProxy.h"

class KvMesh;

// Lua view of a mesh. Nodes are numbered from 1 as in the mesh table.
//   mesh.numNodes, mesh.numGhostNodes
//   mesh:nodeCoords(i) -> { x, y[, z] } in the unit of the mesh, or nil outside 1..numNodes
class KvLuaMesh : public LuaProxy
{
public:
    KvLuaMesh(KvMesh* mesh, const KvLogCategory& logger);

    static const char* staticClassName() { return "KvLuaMesh"; }
    const char* className() const override { return staticClassName(); }
    int index(lua_State* L, const QByteArray& key) override;

protected:
    const KvLogCategory& logger() const { return _logger; }

private:
    static int nodeCoords(lua_State* L);
    KvMesh* _mesh;
    KvLogCategory _logger;
};
