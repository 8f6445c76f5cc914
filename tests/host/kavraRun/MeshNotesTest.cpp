// Notes on a loaded mesh: coincident nodes found however they fall on the hashing grid.
#include "KvMeshNotes.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Pipes in a box [0, 1000]^d, each pair of pipes starting at two nodes `offset` tolerances
// apart in every coordinate, on either side of a multiple of 1024 tolerances (the tolerance
// 1e-8 of the box's diagonal): the pairs straddle the cells of any grid of that size in all
// coordinates at once.
QString pipePairs(int dimension, double offset, int pairs)
{
    return QStringLiteral(R"(
local d, L, pairs, offset = %1, 1000, %2, %3
local tol = 1e-8 * math.sqrt(d) * L
local function at(s, t) if d == 2 then return { s, t } end return { s, t, s } end
mesh = { nodes = { at(0, 0), at(L, L) }, cells = { { type = 0, nodes = { 1, 2 } } } }
local nodes, lines = mesh.nodes, mesh.cells[1].nodes
for k = 1, pairs do
  local p = 1024 * tol * (k + 3)
  for side = -1, 1, 2 do
    nodes[#nodes + 1] = at(p + side * offset * tol, p + side * offset * tol)
    nodes[#nodes + 1] = at(L / 3 + 7 * k + side, 2 * L / 3)
    lines[#lines + 1] = #nodes - 1
    lines[#lines + 1] = #nodes
  end
end
)")
        .arg(dimension)
        .arg(pairs)
        .arg(offset);
}

QStringList notesOf(const QString& chunk)
{
    LuaEnv env;
    LuaTable table = meshTable(env, chunk);
    ElementMesh mesh;
    EXPECT_TRUE(mesh.loadPrivateData(table));
    return kvMeshNotes(mesh);
}
}

TEST(MeshNotes, CoincidentNodesAreFoundAcrossTheHashingGrid)
{
    for (int dimension : {2, 3}) {
        const QStringList close = notesOf(pipePairs(dimension, 0.4, 40));
        ASSERT_EQ(close.size(), 1) << dimension;
        EXPECT_TRUE(close[0].startsWith("nodes at the same place that no cell joins: 40 pairs (nodes 3 and 5, 7 and 9, "))
            << close[0].toStdString();
        EXPECT_EQ(notesOf(pipePairs(dimension, 1.5, 40)), QStringList()) << dimension;
    }
}
