/*
 * Exposes a mesh to Lua through a proxy: index answers the node counts as integers and nodeCoords
 * as a C function. nodeCoords returns one node's coordinates as a 1-based Lua array, or nothing.
 * The proxy keeps the mesh pointer and a copy of the logger, which nodeCoords passes on to the
 * coordinate accessor.
 */
#include "KvLuaMesh.h"

#include "KvLuaFields.h"
#include "KvMesh.h"
#include "KvValueAccessor.h"
#include "KvValueInfo.h"

#include <memory>

KvLuaMesh::KvLuaMesh(KvMesh* mesh, const KvLogCategory& logger) : _mesh(mesh), _logger(logger) {}

int KvLuaMesh::index(lua_State* L, const QByteArray& key)
{
    // Built once on first call and shared by every proxy; each entry pushes its value for the
    // proxy p.
    static const KvLuaField<KvLuaMesh> fields[] = {
        {"numNodes", [](lua_State* L, const KvLuaMesh& p) { lua_pushinteger(L, p._mesh->numNodes()); }},
        {"numGhostNodes", [](lua_State* L, const KvLuaMesh& p) { lua_pushinteger(L, p._mesh->numGhostNodes()); }},
        {"nodeCoords", [](lua_State* L, const KvLuaMesh&) { lua_pushcfunction(L, &KvLuaMesh::nodeCoords); }},
    };
    return kvLuaIndex<LuaProxy>(L, *this, key, fields);
}

int KvLuaMesh::nodeCoords(lua_State* L)
{
    const KvLuaMesh* self = kvLuaSelf<KvLuaMesh>(L, "nodeCoords");
    const lua_Integer node = luaL_checkinteger(L, 2);
    const KvMesh* mesh = self->_mesh;
    // Lua node numbers start at 1, so node 1 reads accessor value 0; returning no results gives
    // nil in Lua.
    if (node < 1 || node > mesh->numNodes())
        return 0;
    std::unique_ptr<KvValueAccessor> coords(
        mesh->nodeCoordAccessor(Unit(mesh->nodeCoordInfo()->unit()), self->_logger));
    const double* x = coords ? coords->value(int(node - 1)) : nullptr;
    if (!x)
        return 0;
    lua_createtable(L, coords->valueSize(), 0);
    for (int k = 0; k < coords->valueSize(); ++k) {
        lua_pushnumber(L, x[k]);
        lua_rawseti(L, -2, k + 1);
    }
    return 1;
}
