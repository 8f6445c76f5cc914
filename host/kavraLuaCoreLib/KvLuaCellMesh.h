#pragma once

#include "KvLuaMesh.h"

class KvCellMesh;

// Lua view of a cell mesh: that of a mesh, and cells numbered from 1.
//   mesh.numCells
//   mesh:cell(i) -> the cell's proxy, or nil outside 1..numCells
class KvLuaCellMesh : public KvLuaMesh
{
public:
    KvLuaCellMesh(KvCellMesh* mesh, const KvLogCategory& logger);

    static const char* staticClassName() { return "KvLuaCellMesh"; }
    const char* className() const override { return staticClassName(); }
    int index(lua_State* L, const QByteArray& key) override;

private:
    static int cell(lua_State* L);
    KvCellMesh* _cellMesh;
};
