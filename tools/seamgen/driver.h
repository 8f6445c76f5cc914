// The run: console dialogue, opening of the files, order of the stages, finish.
#pragma once

#include "run_context.h"

namespace seamgen {

// The whole run; returns the exit status.
int seamgen_main(RunContext& context);
// Banner, prompt and typed name; opens the input and the report.
void open_files(RunContext& context);
// Reads the mesh and, when it has face pairs, pairs them and writes the Lua file.
void run_conversion(RunContext& context);
// Writes the last report line and closes the files.
void finish_run(RunContext& context);

}  // namespace seamgen
