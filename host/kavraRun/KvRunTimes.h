#pragma once

#include "KvLinearSolver.h"

#include <QList>
#include <QString>

class LuaTable;

// The model's time table, read and checked:
//   time = { start = 0, stop = 6e4, step = 250, theta = 0.5, output = { 2e4, 6e4 } }
//   time = { steady = true }
//   time = { ..., solver = "iterative", tolerance = 1e-12 }
// start defaults to 0, theta to 0.5 and output to { stop }; stop and step are required for a
// transient run. A message names the key and the value it refuses; a table whose steps would
// not advance time, or that asks for more steps than a run counts, is refused with the count.
struct KvRunTimes
{
    bool steady = false;
    double start = 0.0;
    double stop = 0.0;
    double step = 0.0;
    double theta = 0.5;
    QList<double> outputs;  // ascending, within [start, stop]
    KvLinearSolver::Settings solver;

    // False with error set when the table holds a key or value that cannot be run.
    bool read(const LuaTable& time, QString& error);
};
