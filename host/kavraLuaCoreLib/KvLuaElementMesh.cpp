/*
 * Adds the hierarchical orders to the cell mesh's Lua view. Other keys fall through to
 * KvLuaCellMesh, which then passes to KvLuaMesh.
 */
#include "KvLuaElementMesh.h"

#include "KvElementMesh.h"
#include "KvLuaFields.h"

KvLuaElementMesh::KvLuaElementMesh(KvElementMesh* mesh, const KvLogCategory& logger)
    : KvLuaCellMesh(mesh, logger), _elementMesh(mesh)
{
}

int KvLuaElementMesh::index(lua_State* L, const QByteArray& key)
{
    static const KvLuaField<KvLuaElementMesh> fields[] = {
        {"hPOrder", [](lua_State* L, const KvLuaElementMesh& p) { lua_pushinteger(L, p._elementMesh->hPOrder()); }},
        {"hQOrder", [](lua_State* L, const KvLuaElementMesh& p) { lua_pushinteger(L, p._elementMesh->hQOrder()); }},
    };
    // Keys not found go to KvLuaCellMesh, keeping numCells and cell available.
    return kvLuaIndex<KvLuaCellMesh>(L, *this, key, fields);
}
