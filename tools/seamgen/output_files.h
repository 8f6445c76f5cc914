// Creating, closing and placing the run's files, with the messages of their failures.
#pragma once

#include "run_context.h"

#include <string>

namespace seamgen {

// Creates a temporary file for an output that is not the input file and
// names it in temporary; on failure tells why and stops the run.
std::unique_ptr<OutputStream> create_output_file(RunContext& context, const std::string& name, std::string& temporary);
// Opens the Lua file under its temporary name; on failure tells why and
// stops the run.
void open_lua_file(RunContext& context);
// Closes the input, the Lua file and the report, in that order; a write
// that failed is shown on the console with its reason, marks the run and
// removes that file's temporary file.
void close_files(RunContext& context);
// After the files are closed: the report takes its place, and so does the
// Lua file when keep_lua is set and no write failed; a temporary file that
// does not is removed. A failure is shown on the console and marks the run.
void settle_files(RunContext& context, bool keep_lua);
// Removes the Lua file of an earlier run and tells so; a failure stops the run.
void remove_earlier_lua_file(RunContext& context);
// Writes the line to the report, once it is open, and to the console.
void tell(RunContext& context, const std::string& line);

std::string report_name(const RunContext& context);
std::string lua_name(const RunContext& context);

}  // namespace seamgen
