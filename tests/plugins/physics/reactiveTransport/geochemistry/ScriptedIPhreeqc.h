#pragma once

#include "IPhreeqc.hpp"

#include <deque>
#include <string>
#include <utility>
#include <vector>

// The engine behind the IPhreeqc API in the unit tests of the geochemical models: it records
// what it is sent (calls, switches, accumulated lines, the input of every run) and serves
// what the test queued for each run (error count and text, selected-output table, files
// written into the working directory). Row 0 of a table holds the headings.
struct ScriptedCell
{
    VAR_TYPE type = TT_EMPTY;
    double number = 0.0;
    std::string text;

    static ScriptedCell of(double x) { return {TT_DOUBLE, x, {}}; }
    static ScriptedCell heading(const std::string& text) { return {TT_STRING, 0.0, text}; }
};

typedef std::vector<std::vector<ScriptedCell>> ScriptedTable;

struct ScriptedRun
{
    int errors = 0;
    std::string errorText;
    ScriptedTable table;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::string dump = "SOLUTION_RAW 1\n  -mass_water 1\n";  // the dump string
};

struct IPhreeqc::Impl
{
    // What the engine was sent.
    std::vector<std::string> calls;  // "LoadDatabase <file>", "RunAccumulated", "SetDumpFileOn 1", ...
    std::vector<std::string> lines;  // accumulated since the last run or clear
    std::vector<std::vector<std::string>> inputs;  // the lines of every run
    bool selectedOutputFileOn = false;
    bool dumpFileOn = false;
    bool dumpStringOn = false;
    bool databaseLoaded = false;

    // What it serves.
    int loadErrors = 0;
    std::string loadErrorText;
    std::deque<ScriptedRun> queue;  // one per run; when empty, fallback serves every run
    ScriptedRun fallback;

    ScriptedTable table;  // of the last run
    std::string dump = ScriptedRun().dump;  // of the last run
    std::string errorString;
    bool ranSinceLastLine = false;
};

namespace Scripted {

// The engine behind an IPhreeqc object, and the one constructed last that is still alive.
IPhreeqc::Impl& of(const IPhreeqc& engine);
IPhreeqc::Impl& newest();
int liveEngines();

// A selected-output table with the 17 node headings and one row per record.
ScriptedTable nodeTable(const std::vector<std::vector<double>>& records);
// The 7-column table of the boundary solution.
ScriptedTable boundaryTable(const std::vector<double>& record);
// A run that serves one record.
ScriptedRun nodeRun(const std::vector<double>& record);

} // namespace Scripted
