// Time to load a mesh table of n x n quadrilaterals into the plain cell mesh.
#include "MeshTestSupport.h"

#include <benchmark/benchmark.h>

namespace {
// A Lua chunk that builds the table of an n x n quadrilateral grid in one block.
QString gridChunk(int n)
{
    return QStringLiteral(R"(
local n = %1
local nodes, cells = {}, {}
for j = 0, n do for i = 0, n do nodes[#nodes + 1] = { i, j } end end
for j = 0, n - 1 do
  for i = 0, n - 1 do
    local a = j * (n + 1) + i + 1
    cells[#cells + 1] = a; cells[#cells + 1] = a + 1; cells[#cells + 1] = a + n + 2; cells[#cells + 1] = a + n + 1
  end
end
mesh = { nodes = nodes, cells = { { type = 4, nodes = cells } } }
)")
        .arg(n);
}

void loadGrid(benchmark::State& state)
{
    LuaEnv env;
    LuaTable table = meshTable(env, gridChunk(int(state.range(0))));
    CellMesh mesh;
    for (auto _ : state)
        if (!mesh.loadPrivateData(table))
            state.SkipWithError("mesh table refused");
    state.counters["cells"] = mesh.numCells();
}
}

BENCHMARK(loadGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
