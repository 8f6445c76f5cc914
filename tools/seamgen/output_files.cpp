#include "output_files.h"

#include "report.h"

#include <istream>
#include <ostream>

namespace seamgen {

namespace {
void close_output(RunContext& context, std::unique_ptr<std::ostream>& out, const std::string& name) {
    if (!out) return;
    out->flush();
    if (!*out) {
        write_line(context.console_out, write_error(name));
        context.write_failed = true;
    }
    out.reset();
}
}  // namespace

std::string report_name(const RunContext& context) { return context.base_name + std::string(report_suffix); }

std::string lua_name(const RunContext& context) { return context.base_name + std::string(lua_suffix); }

std::string lua_temporary_name(const RunContext& context) { return lua_name(context) + std::string(temporary_suffix); }

namespace {
void refuse_input_name(RunContext& context, const std::string& name) {
    if (!context.files.same_file(context.input_name, name)) return;
    write_line(context.console_out, name_clash_error(name));
    throw RunStop{exit_output_failed};
}
}  // namespace

std::unique_ptr<std::ostream> create_output_file(RunContext& context, const std::string& name) {
    refuse_input_name(context, name);
    auto out = context.files.create_output(name);
    if (!out) {
        write_line(context.console_out, create_error(name));
        throw RunStop{exit_output_failed};
    }
    return out;
}

void open_lua_file(RunContext& context) {
    refuse_input_name(context, lua_name(context));
    context.lua = create_output_file(context, lua_temporary_name(context));
    context.lua_temporary = true;
}

void close_files(RunContext& context) {
    context.input.reset();
    close_output(context, context.lua, lua_name(context));
    close_output(context, context.report, report_name(context));
}

void settle_lua_file(RunContext& context, bool keep) {
    if (!context.lua_temporary) return;
    context.lua_temporary = false;
    const std::string temporary = lua_temporary_name(context);
    if (keep && context.files.replace(temporary, lua_name(context))) return;
    if (keep) {
        write_line(context.console_out, write_error(lua_name(context)));
        context.write_failed = true;
    }
    context.files.remove(temporary);
}

void remove_earlier_lua_file(RunContext& context) {
    const std::string name = lua_name(context);
    if (!context.files.exists(name)) return;
    refuse_input_name(context, name);
    if (!context.files.remove(name)) {
        write_line(context.console_out, remove_error(name));
        throw RunStop{exit_output_failed};
    }
    const std::string line = earlier_lua_removed_line(name);
    write_line(*context.report, line);
    write_line(context.console_out, line);
}

}  // namespace seamgen
