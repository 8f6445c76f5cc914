/*
 * Stands in for the IPhreeqc engine in tests: each object records every call, switch and
 * accumulated line in its Impl, and each RunAccumulated serves the next queued scripted run (or
 * the fallback), writing that run's files and exposing its table, dump and error text. A
 * process-wide registry pairs each live object with its Impl, so a test can reach an engine
 * through Scripted::of or newest without holding the object.
 */
#include "ScriptedIPhreeqc.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {
// A function-local static, built on first use; entries stay in construction order, so the back is
// the newest live engine.
std::vector<std::pair<const IPhreeqc*, IPhreeqc::Impl*>>& registry()
{
    static std::vector<std::pair<const IPhreeqc*, IPhreeqc::Impl*>> engines;
    return engines;
}

// The boundary table takes only the first seven headings, Ca through la_H+.
const char* const nodeHeadings[] = {"Ca(mol/kgw)", "Cl(mol/kgw)", "Mg(mol/kgw)", "C(mol/kgw)", "Fe(mol/kgw)",
                                    "Na(mol/kgw)", "la_H+",       "Calcite",     "d_Calcite",  "Dolomite",
                                    "d_Dolomite",  "si_calcite",  "si_Dolomite", "k_Calcite",  "dk_Calcite",
                                    "k_Dolomite",  "dk_Dolomite"};

// Row 0 holds the first columns headings, then one row per record, with each record's values
// written as given.
ScriptedTable table(const std::vector<std::vector<double>>& records, int columns)
{
    ScriptedTable t(1);
    for (int c = 0; c < columns; ++c)
        t[0].push_back(ScriptedCell::heading(nodeHeadings[c]));
    for (const std::vector<double>& record : records) {
        t.emplace_back();
        for (double x : record)
            t.back().push_back(ScriptedCell::of(x));
    }
    return t;
}
}

IPhreeqc::IPhreeqc() : impl_(new Impl)
{
    registry().emplace_back(this, impl_);
}

IPhreeqc::~IPhreeqc()
{
    auto& engines = registry();
    // The pair was added by the constructor, so find reaches it before end.
    engines.erase(std::find(engines.begin(), engines.end(), std::make_pair(static_cast<const IPhreeqc*>(this), impl_)));
    delete impl_;
}

int IPhreeqc::LoadDatabase(const char* fileName)
{
    impl_->calls.push_back(std::string("LoadDatabase ") + fileName);
    // A zero scripted loadErrors marks the database loaded; the error string takes loadErrorText
    // either way.
    impl_->databaseLoaded = impl_->loadErrors == 0;
    impl_->errorString = impl_->loadErrorText;
    return impl_->loadErrors;
}

VRESULT IPhreeqc::AccumulateLine(const char* line)
{
    // The first line after a run starts a fresh input; the previous lines are already kept in
    // inputs.
    if (impl_->ranSinceLastLine)
        impl_->lines.clear();
    impl_->ranSinceLastLine = false;
    impl_->calls.push_back("AccumulateLine");
    impl_->lines.push_back(line);
    return VR_OK;
}

void IPhreeqc::ClearAccumulatedLines()
{
    impl_->calls.push_back("ClearAccumulatedLines");
    impl_->lines.clear();
}

int IPhreeqc::RunAccumulated()
{
    impl_->calls.push_back("RunAccumulated");
    impl_->inputs.push_back(impl_->lines);
    impl_->ranSinceLastLine = true;
    // Each queued run is served once, in order; with the queue empty, every run gets a copy of the
    // fallback.
    ScriptedRun run = impl_->fallback;
    if (!impl_->queue.empty()) {
        run = impl_->queue.front();
        impl_->queue.pop_front();
    }
    // Names are relative to the current directory, so files land where the caller has set it.
    for (const auto& file : run.files)
        std::ofstream(file.first) << file.second;
    impl_->table = run.table;
    impl_->dump = run.dump;
    impl_->errorString = run.errorText;
    return run.errors;
}

const char* IPhreeqc::GetErrorString()
{
    return impl_->errorString.c_str();
}

void IPhreeqc::SetSelectedOutputFileOn(bool on)
{
    impl_->calls.push_back(std::string("SetSelectedOutputFileOn ") + (on ? "1" : "0"));
    impl_->selectedOutputFileOn = on;
}

void IPhreeqc::SetDumpFileOn(bool on)
{
    impl_->calls.push_back(std::string("SetDumpFileOn ") + (on ? "1" : "0"));
    impl_->dumpFileOn = on;
}

void IPhreeqc::SetDumpStringOn(bool on)
{
    impl_->calls.push_back(std::string("SetDumpStringOn ") + (on ? "1" : "0"));
    impl_->dumpStringOn = on;
}

const char* IPhreeqc::GetDumpString()
{
    return impl_->dumpStringOn ? impl_->dump.c_str() : "GetDumpString: DumpStringOn not set.\n";
}

int IPhreeqc::GetSelectedOutputRowCount() const
{
    return int(impl_->table.size());
}

int IPhreeqc::GetSelectedOutputColumnCount() const
{
    // The widest row sets the count, so shorter rows, such as a seven-heading row, still allow any
    // column below it.
    int columns = 0;
    for (const auto& row : impl_->table)
        columns = std::max(columns, int(row.size()));
    return columns;
}

VRESULT IPhreeqc::GetSelectedOutputValue(int row, int col, VAR* pVar)
{
    if (!pVar)
        return VR_INVALIDARG;
    VarClear(pVar);
    if (row < 0 || row >= GetSelectedOutputRowCount())
        return VR_INVALIDROW;
    if (col < 0 || col >= GetSelectedOutputColumnCount())
        return VR_INVALIDCOL;
    const auto& cells = impl_->table[size_t(row)];
    // A cell past the end of a short row reads as an empty VAR with VR_OK.
    if (size_t(col) >= cells.size())
        return VR_OK;
    const ScriptedCell& cell = cells[size_t(col)];
    pVar->type = cell.type;
    if (cell.type == TT_DOUBLE)
        pVar->dVal = cell.number;
    else if (cell.type == TT_STRING)
        pVar->sVal = VarAllocString(cell.text.c_str());
    return VR_OK;
}

namespace Scripted {

IPhreeqc::Impl& of(const IPhreeqc& engine)
{
    for (const auto& entry : registry())
        if (entry.first == &engine)
            return *entry.second;
    // An engine already destroyed has left the registry, so asking for it throws.
    throw std::logic_error("not a live scripted engine");
}

IPhreeqc::Impl& newest()
{
    if (registry().empty())
        throw std::logic_error("no live scripted engine");
    return *registry().back().second;
}

int liveEngines()
{
    return int(registry().size());
}

ScriptedTable nodeTable(const std::vector<std::vector<double>>& records)
{
    return table(records, 17);
}

ScriptedTable boundaryTable(const std::vector<double>& record)
{
    return table({record}, 7);
}

ScriptedRun nodeRun(const std::vector<double>& record)
{
    ScriptedRun run;
    run.table = nodeTable({record});
    return run;
}

} // namespace Scripted
