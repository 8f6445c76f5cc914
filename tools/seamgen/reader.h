// Reading of the keyword-sectioned mesh file into the mesh model.
#pragma once

#include "run_context.h"

namespace seamgen {

// Reads the open input into the mesh model and, when there are face pairs,
// opens the Lua file. A fault in the file is written to the report and the
// console as one line and stops the run.
void read_int_file(RunContext& context);

}  // namespace seamgen
