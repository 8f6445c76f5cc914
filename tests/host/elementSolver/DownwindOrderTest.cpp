// The downwind order of unknowns, and the iterative solver on advection numbered against the flow.
#include "KvDownwindOrder.h"
#include "KvIterativeSolver.h"
#include "KvSparsePattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// The values of a(i, j) on a pattern.
std::vector<double> valuesOf(const KvSparsePattern& pattern, const std::function<double(int, int)>& a)
{
    std::vector<double> values(pattern.numEntries());
    for (int j = 0; j < pattern.size(); ++j)
        for (int k = pattern.columnStarts()[size_t(j)]; k < pattern.columnStarts()[size_t(j) + 1]; ++k)
            values[size_t(k)] = a(pattern.rows()[size_t(k)], j);
    return values;
}

std::vector<int> downwindOrder(const KvSparsePattern& pattern, const std::vector<double>& values)
{
    return KvDownwindOrder(pattern.size(), pattern.columnStarts().data(), pattern.rows().data(), values.data())
        .unknowns();
}
}

TEST(DownwindOrder, PutsUnknownsAfterTheirUpstreamOnes)
{
    // Four unknowns in one element (a full pattern). In a(i, j) = -1 - u(i, j), u(i, j) > 0
    // makes j upstream of i.
    struct Case
    {
        const char* name;
        std::function<double(int, int)> upstream;  // u(i, j) = -u(j, i)
        std::vector<int> order;
    };
    const Case cases[] = {
        {"symmetric: unchanged", [](int, int) { return 0.0; }, {0, 1, 2, 3}},
        {"rounding is no flow", [](int i, int j) { return 1e-14 * (j - i); }, {0, 1, 2, 3}},
        {"flow to the first", [](int i, int j) { return 0.5 * (j - i); }, {3, 2, 1, 0}},
        {"the smallest ready first", [](int i, int j) { return (i == 0 && j == 3) - (i == 3 && j == 0) + 0.0; },
         {1, 2, 3, 0}},
        // 1 -> 2 -> 3 -> 1 round in a circle, 0 downstream of 3: the smallest left breaks in.
        {"circle", [](int i, int j) {
             const auto edge = [](int from, int to, int a, int b) { return double(a == to && b == from); };
             return edge(1, 2, i, j) + edge(2, 3, i, j) + edge(3, 1, i, j) + edge(3, 0, i, j) -
                    (edge(1, 2, j, i) + edge(2, 3, j, i) + edge(3, 1, j, i) + edge(3, 0, j, i));
         }, {0, 1, 2, 3}},
    };
    const KvSparsePattern pattern(4, {{0, 1, 2, 3}});
    for (const Case& c : cases) {
        const std::vector<double> values =
            valuesOf(pattern, [&](int i, int j) { return i == j ? 8.0 : -1.0 - c.upstream(i, j); });
        EXPECT_EQ(downwindOrder(pattern, values), c.order) << c.name;
    }
}

TEST(DownwindOrder, MakesTheIterativeSolveOfUpwindAdvectionExact)
{
    // Upwind couplings only, on a grid of quad4 cells with the flow toward -x: every node hangs
    // on its three upstream neighbours at x + h. In the nodes' own order (x fastest) ILU(0) is
    // not exact; in downwind order the matrix is triangular and one iteration solves it.
    const int m = 12, n = (m + 1) * (m + 1);
    std::vector<std::vector<int>> cells;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
            cells.push_back({(m + 1) * j + i, (m + 1) * j + i + 1, (m + 1) * (j + 1) + i + 1, (m + 1) * (j + 1) + i});
    const KvSparsePattern pattern(n, cells);
    const std::vector<double> values = valuesOf(pattern, [&](int r, int c) {
        const int dx = c % (m + 1) - r % (m + 1), dy = c / (m + 1) - r / (m + 1);
        return r == c ? 4.0 : dx == 1 ? -1.0 - 0.1 * dy * dy : 0.0;
    });
    KvIterativeSolver solver(1e-10);
    ASSERT_TRUE(solver.setMatrix(pattern, values)) << solver.error().toStdString();
    std::vector<double> b(static_cast<size_t>(n)), x(static_cast<size_t>(n), 0.0), y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        b[size_t(k)] = 1.0 + 0.01 * k;
    ASSERT_TRUE(solver.solve(b.data(), x.data())) << solver.error().toStdString();
    EXPECT_EQ(solver.iterations(), 1);
    pattern.multiply(values, x.data(), y.data());
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(y[size_t(k)], b[size_t(k)], 1e-9 * b[size_t(k)]) << k;
}
