// Creating and closing the run's files, with the messages of their failures.
#pragma once

#include "run_context.h"

#include <string>

namespace seamgen {

// Creates an output that is not the input file; on failure shows the
// message on the console and stops the run.
std::unique_ptr<std::ostream> create_output_file(RunContext& context, const std::string& name);
// Closes the input, the Lua file and the report, in that order; a write
// that failed is shown on the console and marks the run.
void close_files(RunContext& context);

std::string report_name(const RunContext& context);
std::string lua_name(const RunContext& context);

}  // namespace seamgen
