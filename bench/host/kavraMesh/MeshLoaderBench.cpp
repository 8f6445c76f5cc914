// Time to load a mesh table of n x n quadrilaterals into the plain cell mesh.
#include "MeshTestSupport.h"
#include "StructuredMesh.h"

#include <benchmark/benchmark.h>

namespace {
void loadGrid(benchmark::State& state)
{
    LuaEnv env;
    const int n = int(state.range(0));
    LuaTable table = meshTable(env, "mesh = " + StructuredMesh(KvQuad4, {n, n, 1}, {double(n), double(n), 1.0}).lua());
    CellMesh mesh;
    for (auto _ : state)
        if (!mesh.loadPrivateData(table))
            state.SkipWithError("mesh table refused");
    state.counters["cells"] = mesh.numCells();
}
}

BENCHMARK(loadGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
