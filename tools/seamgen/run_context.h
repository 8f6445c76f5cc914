// The state of one run: console, names, files and mesh model.
#pragma once

#include "mesh_model.h"
#include "run_files.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace seamgen {

// Exit statuses of the ways a run ends.
constexpr int exit_ok = 0;
constexpr int exit_input_not_opened = 1;
constexpr int exit_bad_input = 2;
constexpr int exit_no_partner = 3;
constexpr int exit_output_failed = 4;

// Thrown to end a run early; seamgen_main turns it into the exit status.
struct RunStop {
    int status;
};

struct RunContext {
    RunContext(std::istream& in, std::ostream& out, RunFiles& run_files)
        : console_in(in), console_out(out), files(run_files) {}

    std::istream& console_in;
    std::ostream& console_out;
    RunFiles& files;

    std::string input_name;  // the typed name, trailing blanks cut
    std::string base_name;   // input_name without its last four characters
    std::unique_ptr<std::istream> input;
    std::unique_ptr<OutputStream> report;
    std::unique_ptr<OutputStream> lua;
    // The names the report and the Lua file are written under until they
    // take their places; empty when there is none.
    std::string report_temporary;
    std::string lua_temporary;

    MeshModel mesh;
    bool write_failed = false;
};

}  // namespace seamgen
