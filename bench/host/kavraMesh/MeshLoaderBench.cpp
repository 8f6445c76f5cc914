// Time to load a mesh table of n x n quadrilaterals into the plain cell mesh, and to take the
// run loop's notes on the mesh loaded.
#include "KvMeshNotes.h"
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

void noteGrid(benchmark::State& state)
{
    LuaEnv env;
    const int n = int(state.range(0));
    LuaTable table = meshTable(env, "mesh = " + StructuredMesh(KvQuad4, {n, n, 1}, {double(n), double(n), 1.0}).lua());
    ElementMesh mesh;
    if (!mesh.loadPrivateData(table))
        state.SkipWithError("mesh table refused");
    for (auto _ : state)
        if (!kvMeshNotes(mesh).isEmpty())
            state.SkipWithError("notes on a plain grid");
    state.counters["nodes"] = mesh.numNodes();
}
}

BENCHMARK(loadGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(noteGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
