#pragma once

#include "KvLuaCellMesh.h"

class KvElementMesh;

// Lua view of an element mesh: that of a cell mesh, and its hierarchical orders.
//   mesh.hPOrder, mesh.hQOrder (0 without hierarchical orders)
class KvLuaElementMesh : public KvLuaCellMesh
{
public:
    KvLuaElementMesh(KvElementMesh* mesh, const KvLogCategory& logger);

    static const char* staticClassName() { return "KvLuaElementMesh"; }
    const char* className() const override { return staticClassName(); }
    int index(lua_State* L, const QByteArray& key) override;

private:
    KvElementMesh* _elementMesh;
};
