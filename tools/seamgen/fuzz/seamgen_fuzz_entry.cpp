#include "seamgen_fuzz_entry.h"

#include "memory_run.h"
#include "pairing.h"
#include "plain_pairing.h"
#include "run_context.h"

#include <cstdlib>
#include <string>

namespace seamgen {

namespace {
std::int64_t lua_rows(const std::string& lua) {
    std::int64_t rows = 0;
    for (std::size_t at = lua.find("\n{"); at != std::string::npos; at = lua.find("\n{", at + 1)) ++rows;
    return rows;
}
}  // namespace

int seamgen_fuzz_one(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const MemoryRun run = run_in_memory(content);
    const int status = run.status;
    if (status < exit_ok || status > exit_no_partner) std::abort();

    // Only a successful run leaves a Lua file, and never a temporary one.
    const auto lua = run.files.find("mesh_intMesh.lua");
    if (run.files.count("mesh_intMesh.lua.tmp") > 0 || run.files.count("mesh.out.tmp") > 0 ||
        (lua != run.files.end() && status != exit_ok))
        std::abort();

    const MemoryReading reading = read_in_memory(content);
    // Every interface element of a successful run is in the Lua file.
    if (lua != run.files.end() && lua_rows(lua->second) != reading.mesh.counts.face_pair_count) std::abort();
    if (reading.status == exit_ok) {
        const MeshModel& mesh = reading.mesh;
        if (!same_pairing(pair_faces(mesh.faces, mesh.coordinates), plain_pair_faces(mesh.faces, mesh.coordinates)))
            std::abort();
    }
    return status;
}

}  // namespace seamgen
