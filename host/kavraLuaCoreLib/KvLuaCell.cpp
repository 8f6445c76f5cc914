/*
 * Serves a cell's Lua fields from a static table that is built once. The cell's id and node
 * numbers are shifted from 0-based to 1-based. Unknown keys fall through to LuaProxy. node is
 * handed out as a C function meant for colon calls.
 */
#include "KvLuaCell.h"

#include "KvCell.h"
#include "KvLuaFields.h"

KvLuaCell::KvLuaCell(KvCell* cell, const KvLogCategory& logger) : _cell(cell), _logger(logger) {}

int KvLuaCell::index(lua_State* L, const QByteArray& key)
{
    static const KvLuaField<KvLuaCell> fields[] = {
        {"id", [](lua_State* L, const KvLuaCell& p) { lua_pushinteger(L, p._cell->id() + 1); }},
        {"type", [](lua_State* L, const KvLuaCell& p) { lua_pushinteger(L, p._cell->type()); }},
        {"numNodes", [](lua_State* L, const KvLuaCell& p) { lua_pushinteger(L, p._cell->numNodes()); }},
        {"numGhostNodes", [](lua_State* L, const KvLuaCell& p) { lua_pushinteger(L, p._cell->numGhostNodes()); }},
        {"active", [](lua_State* L, const KvLuaCell& p) { lua_pushboolean(L, p._cell->isActive()); }},
        {"node", [](lua_State* L, const KvLuaCell&) { lua_pushcfunction(L, &KvLuaCell::node); }},
    };
    return kvLuaIndex<LuaProxy>(L, *this, key, fields);
}

int KvLuaCell::node(lua_State* L)
{
    const KvLuaCell* self = kvLuaSelf<KvLuaCell>(L, "node");
    // Argument 1 is the proxy and argument 2 the 1-based node index. Nothing is returned, which
    // reads as nil, outside 1..numNodes.
    const lua_Integer i = luaL_checkinteger(L, 2);
    if (i < 1 || i > self->_cell->numNodes())
        return 0;
    // The local index is shifted down and the node's mesh number shifted up: node(1) returns
    // node(0) + 1.
    lua_pushinteger(L, self->_cell->node(int(i - 1)) + 1);
    return 1;
}
