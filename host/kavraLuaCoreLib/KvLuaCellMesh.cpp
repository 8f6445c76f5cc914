/*
 * Adds cell access to the mesh's Lua view. Keys not in this table fall back to KvLuaMesh, and
 * cells are numbered from 1.
 */
#include "KvLuaCellMesh.h"

#include "KvCell.h"
#include "KvCellMesh.h"
#include "KvLuaFields.h"

KvLuaCellMesh::KvLuaCellMesh(KvCellMesh* mesh, const KvLogCategory& logger) : KvLuaMesh(mesh, logger), _cellMesh(mesh)
{
}

int KvLuaCellMesh::index(lua_State* L, const QByteArray& key)
{
    static const KvLuaField<KvLuaCellMesh> fields[] = {
        {"numCells", [](lua_State* L, const KvLuaCellMesh& p) { lua_pushinteger(L, p._cellMesh->numCells()); }},
        {"cell", [](lua_State* L, const KvLuaCellMesh&) { lua_pushcfunction(L, &KvLuaCellMesh::cell); }},
    };
    return kvLuaIndex<KvLuaMesh>(L, *this, key, fields);
}

int KvLuaCellMesh::cell(lua_State* L)
{
    const KvLuaCellMesh* self = kvLuaSelf<KvLuaCellMesh>(L, "cell");
    const lua_Integer id = luaL_checkinteger(L, 2);
    // The range check comes before the lookup. A null cell from the mesh also returns nil.
    KvCell* cell = id >= 1 && id <= self->_cellMesh->numCells() ? self->_cellMesh->cell(int(id - 1)) : nullptr;
    if (!cell)
        return 0;
    // The cell pushes its own proxy, so the Lua view matches the cell's kind.
    cell->pushProxy(L, self->logger());
    return 1;
}
