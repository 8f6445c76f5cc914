// The Lua proxies of meshes and cells, read from Lua as a model script would.
#include "KvCell.h"
#include "KvLuaHElement.h"
#include "KvpCellMeshData.h"
#include "KvpKavraCellAllocators.h"
#include "KvpKavraCellMesh.h"
#include "KvpKavraElementMesh.h"
#include "LuaEnv.h"
#include "LuaTable.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>

namespace {
// Log category handed to each mesh and to each pushed proxy.
const KvLogCategory logger(QStringLiteral("LuaProxiesTest"));

// A Lua environment whose global `mesh` is the proxy of a mesh loaded from a small table:
// triangles (1, 2, 3) and (1, 3, 4) of material 2 on a unit square.
template <class Mesh>
struct ScriptedMesh
{
    // The order matters: the script puts a plain table in the global mesh, that table is loaded
    // into the C++ mesh, and only then is the global replaced by the proxy.
    ScriptedMesh() : mesh(nullptr, "mesh", "label", logger)
    {
        run("mesh = { nodes = { {0, 0}, {1, 0}, {1, 1}, {0, 1} },"
            " cells = { { type = 7, nodes = { 1, 2, 3,  1, 3, 4 }, material = 2 } } }");
        lua_getglobal(env.state(), "mesh");
        LuaTable table(env.state(), -1);
        // Leaves the stack as it was; the table stays reachable through the global while it is
        // read.
        lua_pop(env.state(), 1);
        // A refused table aborts the whole test run.
        if (!mesh.loadPrivateData(table))
            qFatal("mesh table refused");
        mesh.pushProxy(env.state(), logger);
        lua_setglobal(env.state(), "mesh");
    }
    // Runs a chunk; its error message, or empty.
    std::string run(const QString& chunk)
    {
        QString error;
        env.doString(chunk, "test", &error);
        return error.toStdString();
    }
    // Declared before mesh, so the Lua state is built before the mesh and destroyed after it.
    LuaEnv env;
    Mesh mesh;
};
}

TEST(LuaProxies, AMeshShowsItsNodesAndCellsNumberedFromOne)
{
    ScriptedMesh<KvpKavraCellMesh> s;
    // Nodes and cells are numbered from 1; index 0, indices past the end and unknown fields read
    // as nil.
    EXPECT_EQ(s.run(R"(
assert(tostring(mesh) == 'KvLuaCellMesh')
assert(mesh.numNodes == 4 and mesh.numGhostNodes == 0 and mesh.numCells == 2)
local x = mesh:nodeCoords(3)
assert(#x == 2 and x[1] == 1 and x[2] == 1)
assert(mesh:nodeCoords(0) == nil and mesh:nodeCoords(5) == nil)
assert(mesh:cell(3) == nil and mesh.unknown == nil)
local c = mesh:cell(2)
assert(tostring(c) == 'KvLuaCell')
assert(c.id == 2 and c.type == 7 and c.numNodes == 3 and c.numGhostNodes == 0 and c.active)
assert(c:node(1) == 1 and c:node(2) == 3 and c:node(3) == 4 and c:node(4) == nil)
)"),
              "");
}

TEST(LuaProxies, MethodsMustBeCalledWithAColon)
{
    ScriptedMesh<KvpKavraCellMesh> s;
    // A dot call passes no self, and the error names the method and the proxy type.
    EXPECT_EQ(s.run("mesh.nodeCoords(1)"), "test:1: nodeCoords: call it with a colon on a KvLuaMesh");
    EXPECT_EQ(s.run("local c = mesh:cell(1); c.node(1)"), "test:1: node: call it with a colon on a KvLuaCell");
}

TEST(LuaProxies, ElementMeshesShowTheirOrders)
{
    // The same scripted mesh loaded into an element mesh, whose orders read 0 here.
    ScriptedMesh<KvpKavraElementMesh> s;
    EXPECT_EQ(s.run("assert(tostring(mesh) == 'KvLuaElementMesh' and mesh.hPOrder == 0 and mesh.hQOrder == 0)\n"
                    "assert(tostring(mesh:cell(1)) == 'KvLuaElement')"),
              "");
}

TEST(LuaProxies, HierarchicalElementsShowTheirOrders)
{
    // Overrides entry 2 of the shared table; the element created with 2 then reports hP 3 and hQ
    // 4, and the saved entry is put back at the end so other tests see the original.
    const QPair<int, int> saved = KvpCellMeshData::_hTable[2];
    KvpCellMeshData::_hTable[2] = qMakePair(3, 4);
    int nodes[4] = {};
    int properties[1] = {};
    const std::unique_ptr<KvCell> element(kavraHElementAllocator(KvHQuad4, 2, 0, nodes, properties));
    LuaEnv env;
    element->pushProxy(env.state(), logger);
    lua_setglobal(env.state(), "e");
    QString error;
    env.doString("assert(tostring(e) == 'KvLuaHElement' and e.hP == 3 and e.hQ == 4 and e.type == 28)", "test", &error);
    EXPECT_EQ(error.toStdString(), "");
    KvpCellMeshData::_hTable[2] = saved;
}
