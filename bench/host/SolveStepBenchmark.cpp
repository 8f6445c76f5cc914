// Time steps of the run loop's solve path on n x n quad4 grids (advection-dispersion,
// Crank-Nicolson, constant step), each figure beside its reference measured in the same run:
//
//   first step          vs a standalone factorisation of the same matrix, same ordering
//   later steps          vs one sparse mat-vec and one pair of triangular solves (same factors)
//                        per block (species solved apart); the steps' own solves beside them
//   pattern build        vs the assembly, of the first step (one each, as in a run) and of
//                        fresh processes on the same model, each stopped before its factorisation
//   extra peak memory    vs the factors (UMFPACK's numeric size) plus one compressed-column
//                        matrix per solver
//
// Usage: solveStepBenchmark [--sizes 100,316,1000] [--species 1] [--steps 6]
//                           [--solver direct|iterative] [--orderings]
// --orderings also factorises the matrix with each fill-reducing ordering.
#include "KvDirectSolver.h"
#include "KvLogCategory.h"
#include "KvModelRun.h"
#include "KvPhaseTimes.h"
#include "KvSparsePattern.h"
#include "KvpFemProcess.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// A field of /proc/self/status in MB.
double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    return 0.0;
}

// Restarts the peak resident size from the current one.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The model: the unit square in n x n quad4 cells, a plume of `species` species from the
// inflow border, Crank-Nicolson steps.
QString modelText(int n, int species, const QString& solver)
{
    QStringList zeros, ones, row;
    for (int k = 0; k < species; ++k) {
        zeros << "0";
        ones << QString::number(1.0 / (k + 1));
    }
    for (int k = 0; k < species; ++k)
        row << "{" + zeros.join(",") + "}";
    return QString(R"(
local n = %1
local nodes, cells, inlet = {}, {}, {}
for j = 0, n do
  for i = 0, n do nodes[#nodes + 1] = { i / n, j / n } end
  inlet[#inlet + 1] = j * (n + 1) + 1
end
for j = 0, n - 1 do
  for i = 0, n - 1 do
    local a = j * (n + 1) + i + 1
    cells[#cells + 1] = a; cells[#cells + 1] = a + 1; cells[#cells + 1] = a + n + 2; cells[#cells + 1] = a + n + 1
  end
end
model = {
  mesh = { nodes = nodes, cells = { { type = 4, nodes = cells, material = 1 } }, nodeSets = { inlet = inlet } },
  physics = { type = 'linear', attributes = { reactionMatrix = { %2 } },
              properties = { { D = { { 1e-7, 0 }, { 0, 2e-8 } }, k = 1, phi = 0.3, h = 1, v = { 1e-6, 2e-7 } } },
              stateVars = { C = %3 },
              bc = { { type = 'node concentration', nodes = 'inlet', C = %4 } } },
  time = { start = 0, stop = 1e5, step = 1e3, theta = 0.5 %5 },
}
)")
        .arg(n)
        .arg(row.join(","))
        .arg(species == 1 ? "0" : "{" + zeros.join(",") + "}")
        .arg(species == 1 ? "1" : "{" + ones.join(",") + "}")
        .arg(solver.isEmpty() ? QString() : QString(", solver = '%1'").arg(solver));
}

// The pattern build against the assembly, medians over fresh processes on the loaded model,
// each stopped after its assembly.
bool patternAgainstAssembly(KvModelRun& run, const KvLinearSolver::Settings& settings, int repeats,
                            const KvPhaseTimes& firstStep)
{
    const double firstPattern = firstStep.seconds(KvPhaseTimes::Pattern);
    const double firstAssembly = firstStep.seconds(KvPhaseTimes::Assembly);
    std::printf("  pattern build       %9.4f s   assembly %25.4f s   ratio %.2f  (the first step's)\n", firstPattern,
                firstAssembly, firstPattern / firstAssembly);
    std::vector<double> patternTimes, assemblyTimes;
    for (int i = 0; i < repeats; ++i) {
        KvPhaseTimes times;
        KvpFemProcess process(run.physics(), &run.simulationData(), KvLogCategory("Kavra"));
        process.setSolverSettings(settings);
        process.setPhaseTimes(&times);
        int checks = 0;  // the second comes after the assembly
        process.setInterruptCheck([&checks] { return ++checks == 2; });
        if (process.step(1e3) || !process.error().contains("after the assembly")) {
            std::printf("pattern and assembly: %s\n", qPrintable(process.error()));
            return false;
        }
        patternTimes.push_back(times.seconds(KvPhaseTimes::Pattern));
        assemblyTimes.push_back(times.seconds(KvPhaseTimes::Assembly));
    }
    const double pattern = median(patternTimes), assembly = median(assemblyTimes);
    std::printf("  pattern build       %9.4f s   assembly %25.4f s   ratio %.2f  (medians of %d more)\n", pattern,
                assembly, pattern / assembly, repeats);
    return true;
}

struct Options
{
    std::vector<int> sizes{100, 316, 1000};
    int species = 1;
    int steps = 6;
    QString solver;
    bool orderings = false;
};

bool runSize(const Options& options, int n)
{
    KvModelRun run(QStringLiteral(KAVRA_BENCH_PLUGIN_DIR), KvLogCategory("Kavra"));
    auto start = Clock::now();
    if (!run.loadString(modelText(n, options.species, options.solver), QStringLiteral("."))) {
        std::printf("model %d x %d: %s\n", n, n, qPrintable(run.error()));
        return false;
    }
    const double loadTime = seconds(start);
    KvpFemProcess process(run.physics(), &run.simulationData(), KvLogCategory("Kavra"));
    KvLinearSolver::Settings settings;
    KvLinearSolver::kindFromName(options.solver, settings.kind);
    process.setSolverSettings(settings);
    KvPhaseTimes phaseTimes, firstStep;
    process.setPhaseTimes(&phaseTimes);
    malloc_trim(0);
    const double baseline = statusMegabytes("VmRSS");
    resetPeak();
    std::vector<double> stepTimes, stepSolveTimes;
    for (int i = 0; i < options.steps; ++i) {
        const double solvedBefore = phaseTimes.seconds(KvPhaseTimes::Solves);
        start = Clock::now();
        if (!process.step(1e3)) {
            std::printf("step %d: %s\n", i + 1, qPrintable(process.error()));
            return false;
        }
        stepTimes.push_back(seconds(start));
        if (i == 0)
            firstStep = phaseTimes;
        stepSolveTimes.push_back(phaseTimes.seconds(KvPhaseTimes::Solves) - solvedBefore);
    }
    const double peak = statusMegabytes("VmHWM"), extraPeak = peak - baseline;
    const KvSparsePattern& pattern = process.pattern();
    // One matrix in compressed columns per solver: the values of each, the pattern once.
    const int blocks = process.numBlocks(), solvers = process.numSolvers();
    const double matrixMegabytes =
        ((8.0 * solvers + 4.0) * double(pattern.numEntries()) + 4.0 * (pattern.size() + 1)) / 1048576.0;
    const double later = median(std::vector<double>(stepTimes.begin() + 1, stepTimes.end()));
    const double laterSolves = median(std::vector<double>(stepSolveTimes.begin() + 1, stepSolveTimes.end()));
    std::printf("%d x %d quad4, %d species: %d unknowns in %d block(s) of %d, %zu entries each, %d solver(s), "
                "model loaded in %.2f s, %d factorisation(s)\n",
                n, n, options.species, pattern.size() * blocks, blocks, pattern.size(), pattern.numEntries(), solvers,
                loadTime, process.numFactorisations());

    const auto* used = dynamic_cast<const KvDirectSolver*>(process.solver());
    if (!used) {
        std::printf("  iterative: first step %.3f s, later steps median %.3f s, extra peak memory %.0f MB "
                    "(matrix %.0f MB), peak resident %.2f GB\n",
                    stepTimes.front(), later, extraPeak, matrixMegabytes, peak / 1024.0);
        return patternAgainstAssembly(run, settings, n >= 1000 ? 3 : 5, firstStep);
    }
    // The process's own factors, then references on the same matrix (its first block): a
    // standalone factorisation with the same ordering, and one mat-vec and one pair of
    // triangular solves with its factors per block.
    const double factorMegabytes = solvers * used->factorBytes() / 1048576.0;
    std::vector<double> A;
    if (!process.formSystemMatrix(A)) {
        std::printf("system matrix: %s\n", qPrintable(process.error()));
        return false;
    }
    A.resize(pattern.numEntries());
    std::vector<double> x(size_t(pattern.size()), 1.0), y(size_t(pattern.size()));
    std::vector<double> factorTimes, solveTimes;
    double factorPeakMegabytes = 0.0;
    for (int repeat = 0; repeat < 3; ++repeat) {
        KvDirectSolver reference;
        start = Clock::now();
        reference.setMatrix(pattern, A);
        factorTimes.push_back(seconds(start));
        factorPeakMegabytes = reference.peakBytes() / 1048576.0;
        for (int i = 0; i < 3; ++i) {
            start = Clock::now();
            pattern.multiply(A, x.data(), y.data());
            reference.solve(y.data(), x.data());
            solveTimes.push_back(blocks * seconds(start));
        }
        if (n >= 1000)
            break;
    }
    const double factorTime = median(factorTimes), solveTime = median(solveTimes);
    std::printf("  first step          %9.4f s   standalone factorisation %9.4f s   ratio %.2f\n", stepTimes.front(),
                factorTime, stepTimes.front() / factorTime);
    std::printf("  later steps median  %9.4f s   mat-vec + triangular solves %6.4f s   ratio %.2f"
                "  (the steps' own solves %.4f s)\n",
                later, solveTime, later / solveTime, laterSolves);
    std::printf("  extra peak memory   %9.0f MB  factors + matrix %9.0f MB           ratio %.2f"
                "  (factorisation's own peak %.0f MB)\n",
                extraPeak, factorMegabytes + matrixMegabytes, extraPeak / (factorMegabytes + matrixMegabytes),
                factorPeakMegabytes);
    if (options.orderings)
        for (auto ordering : {KvDirectSolver::Amd, KvDirectSolver::Metis}) {
            KvDirectSolver solver(ordering);
            start = Clock::now();
            solver.setMatrix(pattern, A);
            const double factorise = seconds(start);
            start = Clock::now();
            solver.solve(y.data(), x.data());
            std::printf("  ordering %-5s      factorisation %8.3f s, triangular solves %.4f s, factors %.0f MB\n",
                        ordering == KvDirectSolver::Amd ? "AMD" : "METIS", factorise, seconds(start),
                        solver.factorBytes() / 1048576.0);
        }
    return patternAgainstAssembly(run, settings, n >= 1000 ? 3 : 5, firstStep);
}

bool parse(const QStringList& arguments, Options& options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        bool ok = true;
        if (a == "--orderings") {
            options.orderings = true;
            continue;
        }
        if (a == "--sizes") {
            options.sizes.clear();
            for (const QString& size : value.split(','))
                options.sizes.push_back(size.toInt(&ok)), ok = ok && options.sizes.back() > 0;
        } else if (a == "--species") {
            options.species = value.toInt(&ok);
            ok = ok && options.species > 0;
        } else if (a == "--steps") {
            options.steps = value.toInt(&ok);
            ok = ok && options.steps > 1;
        } else if (a == "--solver") {
            options.solver = value;
            ok = value == "direct" || value == "iterative";
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "solveStepBenchmark: cannot read \"%s %s\"\n", qPrintable(a), qPrintable(value));
            return false;
        }
        ++i;
    }
    return true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("*.0.debug=false\n*.1.debug=false\n*.2.debug=false\n*.3.debug=false");
    Options options;
    if (!parse(app.arguments(), options))
        return 2;
    for (int n : options.sizes)
        if (!runSize(options, n))
            return 1;
    return 0;
}
