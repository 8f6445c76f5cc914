// One node step of the geochemical models: the initial-condition input once, then the step input
// (re-read the node's dump, modify its solution, run one cell over the step, write the selected
// output and a new dump), as the "iphreeqc" model sends them, the files in a tmpfs folder.
// "Time" is the thread CPU time of one node step (RunAccumulated) in microseconds, its files
// written within it. Built as geochem_node_step_reference on the IPhreeqc library of the column
// benchmark's reference, it times that library's node step.
#include "IPhreeqc.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The solution of cell 1, sent once with the initial-condition input; its closing END ends that
// block before the equilibrium or kinetics blocks follow.
const std::vector<std::string> solutionBlock = {
    "SOLUTION 1\t\t", "temp 25", "pH 8.3", "pe 4", "density 1", "-water 1", "redox pe ", "units mol/L ",
    "Ca 0.0005", "Cl 0.001", "Mg 0.0002", "C 0.0015", "Fe 0", "Na 0.001", "Alkalinity 0.0014 as HCO3", "END "};

// Rate laws for the two minerals, sent only in the kinetics case, ahead of kineticsBlock.
const std::vector<std::string> rates = {
    "RATES 1 ", "Calcite ", "-start ", "10 R = 8.3144 ", "20 deltaT = 1/TK-1/298.15 ", "30 Ea1 = 23500 ",
    "40 k1 = 10^-5.81* EXP((-Ea1/R)*deltaT) ", "50 Ea2 = 14400 ", "60 n1 = 1.0 ",
    "70 k2 = 10^-0.30* EXP((-Ea2/R)*deltaT) ", "80 kc = k2*ACT(\"H+\")^n1 + K1 ", "90 area = 0.05",
    "100 rate = area * kc * (1-SR(\"Calcite\")) ", "110 moles = rate* time ", "120 save moles ", "-end ",
    "Dolomite ", "-start ", "10 R = 8.3144 ", "20 deltaT = 1/TK-1/298.15 ", "30 Ea1 = 52200 ",
    "40 k1 = 10^-7.53* EXP((-Ea1/R)*deltaT) ", "50 Ea2 = 36100 ", "60 n1 = 0.5 ",
    "70 k2 = 10^-3.19* EXP((-Ea2/R)*deltaT) ", "80 kc = k2*ACT(\"H+\")^n1 + K1 ", "90 area = 0.1",
    "100 rate = area * kc * (1-SR(\"Dolomite\")) ", "110 moles = rate* time ", "120 save moles ", "-end "};

// Sent only in the equilibrium case, in place of rates and kineticsBlock.
const std::vector<std::string> equilibriumBlock = {"EQUILIBRIUM_PHASES 1 ", "Calcite 0 10", "Dolomite 0 1"};

const std::vector<std::string> kineticsBlock = {"KINETICS 1\t\t\t\t", " Calcite\t\t\t\t", "-formula CaCO3\t\t",
                                                "-m 0.05", "Dolomite ", "-m  0.02", "INCREMENTAL_REACTIONS true\t"};

// The first line, END, closes the initial input's blocks; the step input drops it so that
// RUN_CELLS follows its modify blocks directly. The DUMP written here is what the next step's
// INCLUDE$ re-reads.
std::vector<std::string> tail(const char* timeStep)
{
    std::vector<std::string> lines = {"END ", "RUN_CELLS ", "-cells 1 ", std::string("-time_step ") + timeStep,
                                      "SELECTED_OUTPUT\t\t \t\t\t\t\t\t\t", "-reset false\t\t\t\t\t\t\t\t\t\t",
                                      "-file   calcite0.sel", "-totals Ca Cl Mg C Fe Na\t\t\t\t\t\t\t", "-activities H+ ",
                                      "-equilibrium_phases Calcite Dolomite ", "-kinetic_reactants Calcite Dolomite ",
                                      "-saturation_indice calcite Dolomite ", "DUMP\t", "-file reaction0.dmp",
                                      "-append false ", "-solution 1 ", "-equilibrium_phases 1 ", "-kinetics 1 ", "END "};
    return lines;
}

// %g keeps six significant digits, so 0.001234567 becomes "0.00123457". The 64-byte buffer
// truncates anything longer.
std::string joined(const char* text, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%g", text, value);
    return buffer;
}

// Reads column col of the last selected-output row. If there is no data row, the row read is the
// heading row, which is not a double. That case, a failed read and any non-number all give 0.0.
// VarClear releases whatever the VAR holds.
double cell(IPhreeqc& engine, int col)
{
    VAR v;
    VarInit(&v);
    const int row = engine.GetSelectedOutputRowCount() - 1;
    const double value = engine.GetSelectedOutputValue(row, col, &v) == VR_OK && v.type == TT_DOUBLE ? v.dVal : 0.0;
    VarClear(&v);
    return value;
}

// The step input built from the node's last record, as the "iphreeqc" model builds it.
std::vector<std::string> stepHead(IPhreeqc& engine, bool kinetics)
{
    // In the same order as -totals in tail, so that column i is the total of totals[i].
    const char* const totals[] = {"Ca ", "Cl ", "Mg ", "C ", "Fe ", "Na "};
    // INCLUDE$ brings back the solution, phases and kinetics that the previous run dumped to
    // reaction0.dmp.
    std::vector<std::string> lines = {"INCLUDE$ reaction0.dmp", "SOLUTION_MODIFY 1 ", "-totals "};
    for (int i = 0; i < 6; ++i)
        lines.push_back(joined(totals[i], cell(engine, i)));
    // Column 6 is the log activity of H+ from -activities, so its negation is the pH.
    lines.push_back(joined("-pH ", -cell(engine, 6)));
    // Columns 13 and 15 are the kinetic moles of Calcite and Dolomite. Both -m and -m0 are set to
    // them, so each step starts from the last step's amounts.
    if (kinetics) {
        const std::vector<std::string> modify = {"KINETICS_MODIFY 1 ", "-component Calcite", "-tol 1e-8",
                                                 joined("-m ", cell(engine, 13)), joined("-m0 ", cell(engine, 13)),
                                                 "-component Dolomite", "-tol 1e-8", joined("-m ", cell(engine, 15)),
                                                 joined("-m0 ", cell(engine, 15))};
        lines.insert(lines.end(), modify.begin(), modify.end());
    } else {
        // Columns 7 and 9 are the equilibrium-phase moles of Calcite and Dolomite.
        const std::vector<std::string> modify = {"EQUILIBRIUM_PHASES_MODIFY 1 ", "-component Calcite",
                                                 joined("-moles ", cell(engine, 7)), "-dissolve_only\t\t\t1",
                                                 "-component Dolomite", joined("-moles ", cell(engine, 9)),
                                                 "-precipitate_only\t\t\t0"};
        lines.insert(lines.end(), modify.begin(), modify.end());
    }
    return lines;
}

// Lines build up in the engine until RunAccumulated consumes them as one input.
void accumulate(IPhreeqc& engine, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        engine.AccumulateLine(line.c_str());
}

// CPU time of the calling thread only, so waits and other threads do not count.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A folder for the per-node files, on tmpfs where there is one; the process works in it and it is
// removed with everything in it at the end.
class ScratchFolder {
public:
    // /dev/shm is used when it exists. mkdtemp fills in the XXXXXX in place. The previous
    // directory is recorded before the chdir so the destructor can return to it.
    ScratchFolder()
    {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "geochem-bench-XXXXXX").string();
        previous_ = std::filesystem::current_path();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        if (!path_.empty() && chdir(path_.c_str()) != 0)
            chdirFailed_ = true;
    }
    // Leaves the folder before removing it and everything in it.
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Copies would remove the same folder twice.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty() && !chdirFailed_; }

private:
    std::string path_;
    std::filesystem::path previous_;
    bool chdirFailed_ = false;
};

// A nonzero return from RunAccumulated is an error count; the benchmark is skipped with the
// engine's message.
bool runOrSkip(benchmark::State& state, IPhreeqc& engine)
{
    if (engine.RunAccumulated() == 0)
        return true;
    state.SkipWithError(engine.GetErrorString());
    return false;
}


// The scratch folder must exist before the engine runs, since the .sel and .dmp files are written
// relative to the working directory.
void nodeStep(benchmark::State& state, bool kinetics)
{
    ScratchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no working directory");
        return;
    }
    IPhreeqc engine;
    if (engine.LoadDatabase(KAVRA_GEOCHEM_DATABASE) != 0) {
        state.SkipWithError(engine.GetErrorString());
        return;
    }
    engine.SetSelectedOutputFileOn(true);
    engine.SetDumpFileOn(true);
    accumulate(engine, solutionBlock);
    if (kinetics) {
        accumulate(engine, rates);
        accumulate(engine, kineticsBlock);
    } else {
        accumulate(engine, equilibriumBlock);
    }
    // A zero time step, so the initial run only sets up the node and writes its first row and
    // dump.
    accumulate(engine, tail("0.00  "));
    if (!runOrSkip(state, engine))
        return;
    // Built once. Kinetic steps are 600 s and equilibrium steps 3600 s.
    const std::vector<std::string> end = tail(kinetics ? "600" : "3600");
    auto step = [&]() {
        std::vector<std::string> lines = stepHead(engine, kinetics);
        // Skips the tail's leading END.
        lines.insert(lines.end(), end.begin() + 1, end.end());
        accumulate(engine, lines);
    };
    // One full step runs before timing starts.
    step();
    if (!runOrSkip(state, engine))
        return;
    // Building the next input and reading the last row happen outside the timed span; only
    // RunAccumulated, with its file writes, is measured.
    for (auto _ : state) {
        step();
        const double start = threadSeconds();
        const bool ok = runOrSkip(state, engine);
        const double seconds = threadSeconds() - start;
        // SkipWithError has already been set, so the loop just stops.
        if (!ok)
            break;
        // With UseManualTime, this thread CPU time replaces the wall time as the iteration's time.
        state.SetIterationTime(seconds);
    }
}

void BM_EquilibriumNodeStep(benchmark::State& state) { nodeStep(state, false); }
void BM_KineticsNodeStep(benchmark::State& state) { nodeStep(state, true); }

} // namespace

// Reported per iteration in microseconds, from the times given to SetIterationTime.
BENCHMARK(BM_EquilibriumNodeStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KineticsNodeStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
