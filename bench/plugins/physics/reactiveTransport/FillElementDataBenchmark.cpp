// The element routine of the transport physics beside a fixed-size hand-written kernel that
// computes the same stiffness and capacity matrices, for quadrilaterals and hexahedra with one
// and three species. Reports nanoseconds per element and, at the end, the ratio of the two (of the
// medians when repeated).
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvIntegrationRule.h"
#include "KvModelRun.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemVectorSet.h"
#include "KvValueAccessor.h"
#include "Unit.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {
// The scalar properties and velocity that are written into the model text and read by HandKernel,
// so both sides integrate the same coefficients; vz only enters in 3-D.
constexpr double phi = 0.3, D = 1e-7, R = 1.5, vx = 2e-6, vy = 1e-6, vz = 5e-7;

// A model of n x n (x n) distorted cells of one type with constant properties.
QString modelText(int dimension, int species)
{
    // With n = 8 there are 9 x 9 nodes and 64 quadrilaterals in 2-D, or 9 x 9 x 9 nodes and 512
    // hexahedra in 3-D; the timed loops cycle over these cells.
    const int n = 8;
    QStringList nodes, cells;
    const int layers = dimension == 3 ? n + 1 : 1;
    for (int k = 0; k < layers; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // The offsets depend on the indices, so cells are not parallelograms and the
                // Jacobian varies inside a cell; for example, i = 1, j = 0, k = 0 gives x = 1 +
                // 0.2 * 2 / 5 = 1.08 and y = 0.15.
                const double x = i + 0.2 * ((i * 7 + j * 3 + k) % 5) / 5.0, y = j + 0.15 * ((i + 2 * j + k) % 3), z = k;
                nodes << (dimension == 2 ? QString("{%1,%2}").arg(x).arg(y) : QString("{%1,%2,%3}").arg(x).arg(y).arg(z));
            }
    // Ids are 1-based, with i fastest, then j, then k, which is the order the loop above writes
    // the nodes in.
    auto id = [&](int i, int j, int k) { return k * (n + 1) * (n + 1) + j * (n + 1) + i + 1; };
    for (int k = 0; k < (dimension == 3 ? n : 1); ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // The four corners run counter-clockwise in the (i, j) plane, and in 3-D the same
                // four corners on layer k + 1 follow; this is the corner order that HandKernel's
                // sign table assumes.
                QStringList c{QString::number(id(i, j, k)), QString::number(id(i + 1, j, k)),
                              QString::number(id(i + 1, j + 1, k)), QString::number(id(i, j + 1, k))};
                if (dimension == 3)
                    c << QString::number(id(i, j, k + 1)) << QString::number(id(i + 1, j, k + 1))
                      << QString::number(id(i + 1, j + 1, k + 1)) << QString::number(id(i, j + 1, k + 1));
                cells << c.join(",");
            }
    // zeros is one row of species zeros, and rows stacks species of them into the all-zero
    // reaction matrix; the same zero row is reused as the initial state when there are several
    // species.
    QStringList zeros, rows;
    for (int s = 0; s < species; ++s)
        zeros << "0";
    for (int s = 0; s < species; ++s)
        rows << "{" + zeros.join(",") + "}";
    const QString v = dimension == 2 ? QString("{%1,%2}").arg(vx).arg(vy) : QString("{%1,%2,%3}").arg(vx).arg(vy).arg(vz);
    // Each QString::arg call fills the lowest remaining %n, so the two-argument calls fill %3 and
    // %4, then %8 and %9; for one species the initial C is a scalar 0.
    return QString("model = { mesh = { nodes = {%1}, cells = {{type = %2, nodes = {%3}}} },"
                   " physics = { type = 'linear', attributes = { reactionMatrix = {%4} },"
                   " properties = {{ D = %5, k = %6, phi = %7, h = 1, v = %8 }}, stateVars = { C = %9 } },"
                   " time = { steady = true } }")
        .arg(nodes.join(","))
        .arg(dimension == 2 ? 4 : 13)
        .arg(cells.join(","), rows.join(","))
        .arg(D)
        .arg(R)
        .arg(phi)
        .arg(v, species == 1 ? "0" : "{" + zeros.join(",") + "}");
}

struct Fixture
{
    // A failed load is only reported on stderr; construction goes on and takes coords from the
    // run's mesh in metres.
    Fixture(int dimension, int species) : run(KAVRA_BENCH_PLUGIN_DIR, KvLogCategory("Bench")), species(species)
    {
        if (!run.loadString(modelText(dimension, species), "."))
            std::fprintf(stderr, "model: %s\n", qPrintable(run.error()));
        coords.reset(run.mesh()->nodeCoordAccessor(Unit("m"), KvLogCategory("Bench")));
    }
    KvModelRun run;
    // Node coordinate accessor owned by the fixture, used to gather element corners for
    // HandKernel.
    std::unique_ptr<KvValueAccessor> coords;
    int species;
};

// The same element matrices with fixed-size arrays and closed-form bilinear / trilinear shapes.
template <int Dim>
struct HandKernel
{
    // Corner count: 4 for quadrilaterals, 8 for hexahedra.
    static constexpr int B = Dim == 2 ? 4 : 8;
    // Reference-corner signs on [-1, 1]^3; 2-D reads only the first four rows and the first two
    // columns.
    static constexpr double sign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

    // K and M (B n x B n, interleaved) of one element with node coordinates X.
    static void fill(const std::array<std::array<double, 3>, B>& X, const KvIntegrationRule& rule, int n, double* K,
                     double* M)
    {
        // Unknowns are interleaved by node: species s of corner a sits at row a * n + s, so every
        // species gets the same scalar entries.
        const int size = B * n;
        const double v[3] = {vx, vy, vz};
        for (int p = 0; p < rule.numPoints(); ++p) {
            // Integration point in reference coordinates; only the first Dim entries are read.
            const double* xi = rule.point(p).memptr();
            double N[B], dN[Dim][B];
            for (int a = 0; a < B; ++a) {
                double f[3];
                for (int d = 0; d < Dim; ++d)
                    f[d] = 0.5 * (1 + sign[a][d] * xi[d]);
                N[a] = Dim == 2 ? f[0] * f[1] : f[0] * f[1] * f[2];
                for (int d = 0; d < Dim; ++d) {
                    // The derivative along d is 0.5 * sign times the factors of the other
                    // directions; at the 2-D centre, corner 0 gets -0.5 * 0.5 = -0.25.
                    double g = 0.5 * sign[a][d];
                    for (int e = 0; e < Dim; ++e)
                        if (e != d)
                            g *= f[e];
                    dN[d][a] = g;
                }
            }
            // J[d][e] is the derivative of physical coordinate e along reference direction d, so
            // its inverse turns reference gradients into physical ones.
            double J[Dim][Dim] = {};
            for (int d = 0; d < Dim; ++d)
                for (int e = 0; e < Dim; ++e)
                    for (int a = 0; a < B; ++a)
                        J[d][e] += dN[d][a] * X[size_t(a)][size_t(e)];
            double inv[Dim][Dim], det;
            if (Dim == 2) {
                det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
                inv[0][0] = J[1][1] / det;
                inv[0][1] = -J[0][1] / det;
                inv[1][0] = -J[1][0] / det;
                inv[1][1] = J[0][0] / det;
            } else {
                det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0])
                      + J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) {
                        // The cyclic row and column indices give each cofactor of the transposed
                        // position together with its sign, so inv is the adjugate over det.
                        const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                        inv[r][c] = (J[r1][c1] * J[r2][c2] - J[r1][c2] * J[r2][c1]) / det;
                    }
            }
            // G[d][a] is the physical derivative of N[a] along d.
            double G[Dim][B];
            for (int d = 0; d < Dim; ++d)
                for (int a = 0; a < B; ++a) {
                    G[d][a] = 0.0;
                    for (int e = 0; e < Dim; ++e)
                        G[d][a] += inv[d][e] * dN[e][a];
                }
            // abs(det) keeps the weight positive whatever the corner orientation.
            const double W = rule.weight(p) * std::abs(det);
            for (int a = 0; a < B; ++a)
                for (int b = 0; b < B; ++b) {
                    double diffusion = 0.0, advection = 0.0;
                    for (int d = 0; d < Dim; ++d) {
                        diffusion += G[d][a] * G[d][b];
                        advection += G[d][a] * v[d];
                    }
                    // Stiffness entry: the diffusion product of both gradients, minus the velocity
                    // dotted with corner a's gradient times N[b].
                    const double k = W * (phi * D * diffusion - advection * N[b]);
                    const double m = W * phi * R * N[a] * N[b];
                    for (int s = 0; s < n; ++s) {
                        const int i = a * n + s, j = b * n + s;
                        // j * size + i addresses entry (i, j) in column-major order, the layout of
                        // the Armadillo matrices that sameMatrices compares against; because of
                        // +=, the caller must zero K and M first.
                        K[j * size + i] += k;
                        M[j * size + i] += m;
                    }
                }
        }
    }
};

template <int Dim>
void physicsRoutine(benchmark::State& state)
{
    // state.range(0) is the species count, 1 or 3 from the registrations.
    Fixture f(Dim, int(state.range(0)));
    KvElementMesh* mesh = f.run.mesh();
    // Only the two matrices are produced, which sameMatrices reads as K at index 0 and M at index
    // 1; both vectors are switched off.
    KvpFemMatrixSet matrices({0, 1});
    KvpFemVectorSet vectors({0, 1});
    vectors.setInUse(0, false);
    vectors.setInUse(1, false);
    const arma::uword size = arma::uword((Dim == 2 ? 4 : 8) * f.species);
    int cell = 0;
    for (auto _ : state) {
        // Prepared again on every iteration, sized to the element's unknowns.
        matrices.prepare(size);
        const auto* element = static_cast<const KvElement*>(mesh->cell(cell));
        f.run.physics()->fillElementData(element, matrices, vectors);
        // Keeps the result observable so the call is not removed as dead code.
        benchmark::DoNotOptimize(matrices.array(0).memptr());
        // Moves to the next cell and wraps around, so successive iterations use different
        // elements.
        cell = (cell + 1) % mesh->numCells();
    }
    // The iteration count taken as a rate and inverted gives elapsed time per iteration, that is,
    // per element.
    state.counters["ns/element"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert) ;
}

template <int Dim>
void handKernel(benchmark::State& state)
{
    Fixture f(Dim, int(state.range(0)));
    KvElementMesh* mesh = f.run.mesh();
    constexpr int B = HandKernel<Dim>::B;
    // Integration rule for the cell type; sameMatrices passes this same rule to HandKernel and
    // requires its result to agree with the routine's.
    const KvIntegrationRule& rule = KvIntegrationRule::elementRule(Dim == 2 ? KvQuad4 : KvHex8);
    const int size = B * f.species;
    std::vector<double> K(size_t(size * size)), M(size_t(size * size));
    int cell = 0;
    for (auto _ : state) {
        const KvCell* c = mesh->cell(cell);
        // Corner gathering is inside the timed loop; in 2-D the unused third coordinates stay
        // zero.
        std::array<std::array<double, 3>, B> X{};
        for (int a = 0; a < B; ++a)
            for (int d = 0; d < Dim; ++d)
                X[size_t(a)][size_t(d)] = f.coords->value(c->node(a))[d];
        // fill accumulates into K and M, so both are cleared for each element.
        std::fill(K.begin(), K.end(), 0.0);
        std::fill(M.begin(), M.end(), 0.0);
        HandKernel<Dim>::fill(X, rule, f.species, K.data(), M.data());
        benchmark::DoNotOptimize(K.data());
        cell = (cell + 1) % mesh->numCells();
    }
    state.counters["ns/element"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both ways give the same matrices (checked once, before timing).
template <int Dim>
bool sameMatrices(int species)
{
    Fixture f(Dim, species);
    constexpr int B = HandKernel<Dim>::B;
    const int size = B * species;
    KvpFemMatrixSet matrices({0, 1});
    KvpFemVectorSet vectors({0, 1});
    vectors.setInUse(0, false);
    vectors.setInUse(1, false);
    matrices.prepare(arma::uword(size));
    // Only one cell, index 5, is compared; it exists in both the 64-cell and the 512-cell mesh.
    const KvCell* c = f.run.mesh()->cell(5);
    f.run.physics()->fillElementData(static_cast<const KvElement*>(c), matrices, vectors);
    std::array<std::array<double, 3>, B> X{};
    for (int a = 0; a < B; ++a)
        for (int d = 0; d < Dim; ++d)
            X[size_t(a)][size_t(d)] = f.coords->value(c->node(a))[d];
    const arma::uword n = static_cast<arma::uword>(size);
    // M = K copies the zero matrix.
    arma::mat K(n, n, arma::fill::zeros), M = K;
    HandKernel<Dim>::fill(X, KvIntegrationRule::elementRule(Dim == 2 ? KvQuad4 : KvHex8), species, K.memptr(), M.memptr());
    // The tolerance is relative to the sum of the largest entries of the routine's two matrices;
    // if both were all zero, scale would be 0 and the strict < would fail.
    const double scale = arma::abs(matrices.array(1)).max() + arma::abs(matrices.array(0)).max();
    return arma::abs(K - matrices.array(0)).max() < 1e-12 * scale && arma::abs(M - matrices.array(1)).max() < 1e-12 * scale;
}

// The console output, then for each case the CPU time of the element routine over that of the
// hand-written kernel: the medians when repeated, else the single runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Prints the usual table first, then records one CPU time per case.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the mean and the other aggregates are skipped and only the median
            // is kept; a later run under the same key overwrites an earlier one.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            const std::string& name = run.run_name.function_name;
            const size_t slash = name.find('/');
            // The key drops the part before the slash and adds the argument, so
            // 'fillElementData/quad4' with argument 1 becomes 'quad4/1' and both kernels meet
            // under the same key.
            const std::string key = name.substr(slash + 1) + "/" + run.run_name.args;
            (name.compare(0, slash, "handKernel") == 0 ? _hand : _routine)[key] = run.GetAdjustedCPUTime();
        }
    }

    // Prints a ratio only for keys that both kernels reported, in the map's sorted key order, and
    // only then lets the base class finish.
    void Finalize() override
    {
        for (const auto& routine : _routine) {
            const auto hand = _hand.find(routine.first);
            if (hand != _hand.end())
                GetOutputStream() << "ratio " << routine.first << ": " << routine.second / hand->second << '\n';
        }
        ConsoleReporter::Finalize();
    }

private:
    // CPU time per case key, one map for the element routine and one for the hand kernel.
    std::map<std::string, double> _routine, _hand;
};
}

// Each kernel runs with one and with three species; the name supplies the prefix and key that the
// reporter splits.
BENCHMARK_TEMPLATE(physicsRoutine, 2)->Arg(1)->Arg(3)->Name("fillElementData/quad4");
BENCHMARK_TEMPLATE(handKernel, 2)->Arg(1)->Arg(3)->Name("handKernel/quad4");
BENCHMARK_TEMPLATE(physicsRoutine, 3)->Arg(1)->Arg(3)->Name("fillElementData/hex8");
BENCHMARK_TEMPLATE(handKernel, 3)->Arg(1)->Arg(3)->Name("handKernel/hex8");

int main(int argc, char** argv)
{
    // Agreement is checked for both dimensions and both species counts before any timing, and any
    // mismatch ends with status 1.
    for (int species : {1, 3})
        if (!sameMatrices<2>(species) || !sameMatrices<3>(species)) {
            std::fprintf(stderr, "the hand-written kernel and fillElementData disagree (%d species)\n", species);
            return 1;
        }
    // The ratios are added to the console format only.
    bool console = true;
    // 19 is the length of '--benchmark_format='; the custom reporter is used only when no such
    // flag names a format other than console.
    for (int i = 1; i < argc; ++i)
        console = console && (std::strncmp(argv[i], "--benchmark_format=", 19) != 0 ||
                              std::strcmp(argv[i] + 19, "console") == 0);
    // Initialize strips the benchmark flags, so any argument left over is unrecognised and ends
    // the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    // Otherwise the library picks its own reporter from the format flag.
    if (console)
        benchmark::RunSpecifiedBenchmarks(&reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
