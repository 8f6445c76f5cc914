// The facetGrid mesh beside the host's plain mesh on a 1,000 x 1,000 quadrilateral grid: load
// time from a Lua table, bytes per cell, and nanoseconds per query (the topology queries, a
// cell's node, a node's coordinates). Queries sweep the cells or nodes in their order (arg 0) or
// in a shuffled order (arg 1). loadRatio loads both meshes in each iteration, one after the
// other, and reports the facetGrid load's CPU time over the plain mesh's.
#include "KvCell.h"
#include "KvValueAccessor.h"
#include "KvpKavraCellMesh.h"
#include "KvpOmCellFacetGrid.h"
#include "LuaEnv.h"
#include "LuaTable.h"
#include "StructuredMesh.h"
#include "Unit.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <ctime>
#include <random>
#include <vector>

namespace {
constexpr int gridSize = 1000;

KvLogCategory logger()
{
    return KvLogCategory(QStringLiteral("FacetGridBenchmark"));
}

// The grid as a Lua mesh table, built once; Lua's collector stays off while meshes are measured.
LuaTable& gridTable()
{
    static LuaEnv env;
    static LuaTable table = [] {
        const StructuredMesh grid(KvQuad4, {gridSize, gridSize, 1}, {1.0, 1.0, 1.0});
        env.doString("mesh = " + grid.lua(), QStringLiteral("grid"));
        lua_getglobal(env.state(), "mesh");
        LuaTable mesh(env.state(), -1);
        lua_pop(env.state(), 1);
        lua_gc(env.state(), LUA_GCCOLLECT, 0);
        lua_gc(env.state(), LUA_GCSTOP, 0);
        return mesh;
    }();
    return table;
}

template <class Mesh>
std::unique_ptr<Mesh> newMesh()
{
    return std::make_unique<Mesh>(nullptr, QStringLiteral("grid"), QString(), logger());
}

// A loaded grid of each kind, made once for the query benchmarks.
template <class Mesh>
Mesh& loadedGrid()
{
    static const std::unique_ptr<Mesh> mesh = [] {
        std::unique_ptr<Mesh> m = newMesh<Mesh>();
        m->loadPrivateData(gridTable());
        return m;
    }();
    return *mesh;
}

// The indices 0 .. n - 1, in order or shuffled.
std::vector<int> sweep(int n, bool shuffled)
{
    std::vector<int> order(size_t(n), 0);
    std::iota(order.begin(), order.end(), 0);
    if (shuffled)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    return order;
}

// Bytes the process holds from malloc, in small chunks and in mapped large blocks.
size_t heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

template <class Mesh>
void load(benchmark::State& state)
{
    LuaTable& table = gridTable();
    double bytes = 0.0;
    int cells = 0;
    for (auto _ : state) {
        const size_t before = heapBytes();
        std::unique_ptr<Mesh> mesh = newMesh<Mesh>();
        if (!mesh->loadPrivateData(table))
            state.SkipWithError("the grid was refused");
        state.PauseTiming();
        cells = mesh->numCells();
        bytes = double(heapBytes() - before) / cells;
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = cells;
    state.counters["bytesPerCell"] = bytes;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// CPU seconds to make a mesh and load the grid into it; the mesh goes untimed.
template <class Mesh>
double timedLoad(benchmark::State& state)
{
    const double start = threadSeconds();
    std::unique_ptr<Mesh> mesh = newMesh<Mesh>();
    const bool loaded = mesh->loadPrivateData(gridTable());
    const double seconds = threadSeconds() - start;
    if (!loaded)
        state.SkipWithError("the grid was refused");
    return seconds;
}

void loadRatio(benchmark::State& state)
{
    gridTable();
    double plain = 0.0, facetGrid = 0.0;
    for (auto _ : state) {
        plain += timedLoad<KvpKavraCellMesh>(state);
        facetGrid += timedLoad<KvpOmCellFacetGrid>(state);
    }
    const double n = double(state.iterations());
    state.counters["plainMs"] = 1e3 * plain / n;
    state.counters["facetGridMs"] = 1e3 * facetGrid / n;
    state.counters["ratio"] = facetGrid / plain;
}

// Runs query(index) for each index of a sweep, one per iteration.
template <class Query>
void sweepQueries(benchmark::State& state, int n, Query query)
{
    const std::vector<int> order = sweep(n, state.range(0) != 0);
    size_t k = 0;
    for (auto _ : state) {
        query(order[k]);
        k = k + 1 == order.size() ? 0 : k + 1;
    }
}

std::vector<KvCell*> cellsOf(KvCellMesh& mesh)
{
    std::vector<KvCell*> cells;
    for (int id = 0; id < mesh.numCells(); ++id)
        cells.push_back(mesh.cell(id));
    return cells;
}

void adjacentCell(benchmark::State& state)
{
    KvCellMesh& mesh = loadedGrid<KvpOmCellFacetGrid>();
    const std::vector<KvCell*> cells = cellsOf(mesh);
    sweepQueries(state, mesh.numCells(), [&](int id) {
        benchmark::DoNotOptimize(mesh.adjacentCell(cells[size_t(id)], id & 3));
    });
}

void nodeCellsBall(benchmark::State& state)
{
    KvCellMesh& mesh = loadedGrid<KvpOmCellFacetGrid>();
    sweepQueries(state, mesh.numNodes(), [&](int node) { benchmark::DoNotOptimize(mesh.nodeCellsBall(node)); });
}

void nodeCellsValence(benchmark::State& state)
{
    KvCellMesh& mesh = loadedGrid<KvpOmCellFacetGrid>();
    sweepQueries(state, mesh.numNodes(), [&](int node) { benchmark::DoNotOptimize(mesh.nodeCellsValence(node)); });
}

template <class Mesh>
void cellNode(benchmark::State& state)
{
    KvCellMesh& mesh = loadedGrid<Mesh>();
    const std::vector<KvCell*> cells = cellsOf(mesh);
    sweepQueries(state, mesh.numCells(),
                 [&](int id) { benchmark::DoNotOptimize(cells[size_t(id)]->node(id & 3)); });
}

template <class Mesh>
void coordinateValueAt(benchmark::State& state)
{
    KvCellMesh& mesh = loadedGrid<Mesh>();
    const std::unique_ptr<KvValueAccessor> coords(mesh.nodeCoordAccessor(Unit("m"), logger()));
    sweepQueries(state, mesh.numNodes(), [&](int node) { benchmark::DoNotOptimize(coords->valueAt(node)); });
}
}

BENCHMARK_TEMPLATE(load, KvpKavraCellMesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(load, KvpOmCellFacetGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(loadRatio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(adjacentCell)->Arg(0)->Arg(1);
BENCHMARK(nodeCellsBall)->Arg(0)->Arg(1);
BENCHMARK(nodeCellsValence)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(cellNode, KvpKavraCellMesh)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(cellNode, KvpOmCellFacetGrid)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(coordinateValueAt, KvpKavraCellMesh)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(coordinateValueAt, KvpOmCellFacetGrid)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
