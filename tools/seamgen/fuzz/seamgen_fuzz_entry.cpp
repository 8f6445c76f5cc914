#include "seamgen_fuzz_entry.h"

#include "driver.h"
#include "memory_files.h"
#include "plain_pairing.h"
#include "reader.h"

#include <cstdlib>
#include <sstream>

namespace seamgen {

namespace {
const std::string input_name = "fuzz.int";

int whole_run(const std::string& content) {
    MemoryFiles files;
    files.files[input_name] = content;
    std::istringstream console_in(input_name + "\n");
    std::ostringstream console_out;
    RunContext context(console_in, console_out, files);
    return seamgen_main(context);
}

void check_pairing(const std::string& content) {
    MemoryFiles files;
    files.files[input_name] = content;
    std::istringstream console_in;
    std::ostringstream console_out;
    RunContext context(console_in, console_out, files);
    context.input_name = input_name;
    context.base_name = "fuzz";
    context.input = files.open_input(input_name);
    context.report = files.create_output("fuzz.out");
    try {
        read_int_file(context);
    } catch (const RunStop&) {
        return;
    }
    const MeshModel& mesh = context.mesh;
    if (!same_pairing(pair_faces(mesh.faces, mesh.coordinates), plain_pair_faces(mesh.faces, mesh.coordinates)))
        std::abort();
}
}  // namespace

int seamgen_fuzz_one(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const int status = whole_run(content);
    if (status < exit_ok || status > exit_no_partner) std::abort();
    check_pairing(content);
    return status;
}

}  // namespace seamgen
