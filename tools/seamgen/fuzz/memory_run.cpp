/*
 * Runs the tool on files held in memory. run_in_memory drives seamgen_main with a scripted console
 * and returns the exit status, the console text and every file. read_in_memory sets up the context
 * the way open_files would and calls read_int_file on its own. Output names listed in
 * failing_outputs are handed to MemoryFiles.
 */
#include "memory_run.h"

#include "driver.h"
#include "memory_files.h"
#include "reader.h"

#include <sstream>

namespace seamgen {

namespace {
const std::string input_name = "mesh.int";
}  // namespace

MemoryRun run_in_memory(const std::string& content, const std::string& typed,
                        const std::set<std::string>& failing_outputs) {
    MemoryFiles files;
    files.files[input_name] = content;
    files.failing_outputs = failing_outputs;
    std::istringstream console_in(typed);
    std::ostringstream console_out;
    RunContext context(console_in, console_out, files);
    MemoryRun run;
    run.status = seamgen_main(context);
    run.console = console_out.str();
    run.files = files.files;
    return run;
}

MemoryReading read_in_memory(const std::string& content) {
    MemoryFiles files;
    files.files[input_name] = content;
    std::istringstream console_in;
    std::ostringstream console_out;
    RunContext context(console_in, console_out, files);
    context.input_name = input_name;
    // Set as open_files would set it for "mesh.int", by dropping the four-character extension.
    context.base_name = "mesh";
    std::string reason;
    context.input = files.open_input(input_name, reason);
    // The report is created for the target "mesh.out" and read back under its temporary name,
    // because nothing settles it here.
    context.report = files.create_temporary("mesh.out", context.report_temporary, reason);
    MemoryReading reading;
    try {
        read_int_file(context);
    } catch (const RunStop& stop) {
        reading.status = stop.status;
    }
    reading.report = files.files[context.report_temporary];
    // A Lua temporary name set during reading shows that the reading started a Lua output.
    reading.lua_created = !context.lua_temporary.empty();
    reading.mesh = std::move(context.mesh);
    return reading;
}

}  // namespace seamgen
