/*
 * Drives one run. open_files asks for the input name and opens the input and the report.
 * run_conversion reads the mesh, builds the interface elements and writes the Lua file.
 * seamgen_main closes and settles the output files however the stages ended. A stage stops the run
 * by throwing RunStop with an exit status, and a failed output write overrides any status.
 */
#include "driver.h"

#include "element_builder.h"
#include "lua_writer.h"
#include "output_files.h"
#include "reader.h"
#include "report.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace seamgen {

namespace {
constexpr std::size_t name_length = 80;
constexpr std::size_t extension_length = 4;

// The typed line as a name: no carriage return, at most 80 characters, no trailing blanks.
std::string typed_name(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(std::min(line.size(), name_length));
    // On an all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}
}  // namespace

int seamgen_main(RunContext& context) {
    int status = exit_ok;
    try {
        open_files(context);
        run_conversion(context);
    } catch (const RunStop& stop) {
        status = stop.status;
    }
    close_files(context);
    settle_files(context, status == exit_ok);
    return context.write_failed ? exit_output_failed : status;
}

void open_files(RunContext& context) {
    std::ostream& console = context.console_out;
    write_banner(console);
    write_line(console, prompt_line);
    write_line(console, "");
    console.flush();

    std::string line;
    // End of console input counts as an empty line, which open_input then refuses.
    if (!std::getline(context.console_in, line)) line.clear();
    context.input_name = typed_name(line);
    const std::size_t length = context.input_name.size();
    // The last four characters are taken as the extension, so "mesh.int" gives "mesh" and a name
    // of four characters or fewer gives an empty base.
    context.base_name = length > extension_length ? context.input_name.substr(0, length - extension_length) : "";

    std::string reason;
    context.input = context.files.open_input(context.input_name, reason);
    if (!context.input) {
        write_line(console, "");
        write_line(console, console_open_error);
        write_line(console, input_reason_line(context.input_name, reason));
        write_line(console, "");
        throw RunStop{exit_input_not_opened};
    }
    context.report = create_output_file(context, report_name(context), context.report_temporary);
}

void run_conversion(RunContext& context) {
    read_int_file(context);
    // A mesh without face pairs gets no Lua file, and a Lua file left from an earlier run is
    // removed.
    if (context.mesh.counts.face_pair_count == 0) {
        remove_earlier_lua_file(context);
        return;
    }
    write_banner(*context.report);
    create_interface_elements(context);
    write_lua_mesh(context);
    // Once the Lua file is written, the coordinates and connectivity are released before the
    // report is finished.
    context.mesh.coordinates.clear();
    context.mesh.connectivity = ConnectivityTable{};
    finish_run(context);
}

void finish_run(RunContext& context) {
    if (context.report) {
        write_line(*context.report, "");
        write_line(*context.report, finishing_line);
    }
    close_files(context);
}

}  // namespace seamgen
