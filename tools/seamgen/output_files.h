// Creating and closing the run's files, with the messages of their failures.
#pragma once

#include "run_context.h"

#include <string>

namespace seamgen {

// Creates an output that is not the input file; on failure shows the
// message on the console and stops the run.
std::unique_ptr<std::ostream> create_output_file(RunContext& context, const std::string& name);
// Opens the Lua file under a temporary name beside its own; on failure
// shows the message on the console and stops the run.
void open_lua_file(RunContext& context);
// Closes the input, the Lua file and the report, in that order; a write
// that failed is shown on the console and marks the run.
void close_files(RunContext& context);
// After the files are closed: the temporary Lua file takes the place of
// the Lua file when keep is set, and is removed otherwise. A failure is
// shown on the console and marks the run.
void settle_lua_file(RunContext& context, bool keep);
// Removes the Lua file of an earlier run, saying so on the console and in
// the report; a failure stops the run.
void remove_earlier_lua_file(RunContext& context);

std::string report_name(const RunContext& context);
std::string lua_name(const RunContext& context);
std::string lua_temporary_name(const RunContext& context);

}  // namespace seamgen
