/*
 * Manages the run's outputs through context.files. Each output is written under a temporary name,
 * and only after close_files has finished the streams does settle_files move the report, and the
 * Lua file if it is kept, to their real names. Creating or removing a file that fails, or an
 * output named like the input, is told and stops the run with exit_output_failed. A write or move
 * that fails is shown on the console instead, sets context.write_failed and drops that temporary.
 * tell writes to the report once it exists, and always to the console.
 */
#include "output_files.h"

#include "report.h"

#include <istream>
#include <ostream>

namespace seamgen {

namespace {
// Tells why an output cannot be written and stops the run.
[[noreturn]] void refuse_output(RunContext& context, const std::string& line) {
    tell(context, line);
    throw RunStop{exit_output_failed};
}

void refuse_input_name(RunContext& context, const std::string& name) {
    if (context.files.same_file(context.input_name, name)) refuse_output(context, name_clash_error(name));
}

void write_failed(RunContext& context, const std::string& name, const std::string& reason, std::string& temporary) {
    // Written to the console only, since the file that failed may be the report itself.
    write_line(context.console_out, write_error(name, reason));
    context.write_failed = true;
    context.files.remove(temporary);
    temporary.clear();
}

void close_output(RunContext& context, std::unique_ptr<OutputStream>& out, const std::string& name,
                  std::string& temporary) {
    // out is null for an output that was never opened, as for the Lua file when there are no face
    // pairs.
    if (!out) return;
    std::string reason;
    if (!out->finish(reason)) write_failed(context, name, reason, temporary);
    out.reset();
}

void put_in_place(RunContext& context, const std::string& name, std::string& temporary) {
    std::string reason;
    if (!context.files.replace(temporary, name, reason)) write_failed(context, name, reason, temporary);
    // Cleared in either case, so settle_files does not try to move or remove it again.
    temporary.clear();
}
}  // namespace

std::string report_name(const RunContext& context) { return context.base_name + std::string(report_suffix); }

std::string lua_name(const RunContext& context) { return context.base_name + std::string(lua_suffix); }

std::unique_ptr<OutputStream> create_output_file(RunContext& context, const std::string& name, std::string& temporary) {
    refuse_input_name(context, name);
    std::string reason;
    auto out = context.files.create_temporary(name, temporary, reason);
    if (!out) refuse_output(context, create_error(name, reason));
    return out;
}

void open_lua_file(RunContext& context) {
    context.lua = create_output_file(context, lua_name(context), context.lua_temporary);
}

void close_files(RunContext& context) {
    context.input.reset();
    close_output(context, context.lua, lua_name(context), context.lua_temporary);
    close_output(context, context.report, report_name(context), context.report_temporary);
}

void settle_files(RunContext& context, bool keep_lua) {
    // The report is placed whatever keep_lua says; because this runs first, a failure to place it
    // also sets write_failed and so drops the Lua file.
    if (!context.report_temporary.empty()) put_in_place(context, report_name(context), context.report_temporary);
    if (context.lua_temporary.empty()) return;
    if (keep_lua && !context.write_failed) {
        put_in_place(context, lua_name(context), context.lua_temporary);
        return;
    }
    // A Lua file that is not kept has its temporary removed, so no partial Lua file is left.
    context.files.remove(context.lua_temporary);
    context.lua_temporary.clear();
}

void remove_earlier_lua_file(RunContext& context) {
    const std::string name = lua_name(context);
    if (!context.files.exists(name)) return;
    // An earlier Lua file that is the input file itself stops the run rather than being deleted.
    refuse_input_name(context, name);
    if (!context.files.remove(name)) refuse_output(context, remove_error(name));
    tell(context, earlier_lua_removed_line(name));
}

void tell(RunContext& context, const std::string& line) {
    if (context.report) write_line(*context.report, line);
    write_line(context.console_out, line);
}

}  // namespace seamgen
