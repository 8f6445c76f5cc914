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

std::unique_ptr<std::ostream> create_output_file(RunContext& context, const std::string& name) {
    if (context.files.same_file(context.input_name, name)) {
        write_line(context.console_out, name_clash_error(name));
        throw RunStop{exit_output_failed};
    }
    auto out = context.files.create_output(name);
    if (!out) {
        write_line(context.console_out, create_error(name));
        throw RunStop{exit_output_failed};
    }
    return out;
}

void close_files(RunContext& context) {
    context.input.reset();
    close_output(context, context.lua, lua_name(context));
    close_output(context, context.report, report_name(context));
}

}  // namespace seamgen
