#include "seamgen_fuzz_entry.h"

#include "memory_run.h"
#include "pairing.h"
#include "plain_pairing.h"
#include "run_context.h"

#include <cstdlib>
#include <string>

namespace seamgen {

int seamgen_fuzz_one(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const int status = run_in_memory(content).status;
    if (status < exit_ok || status > exit_no_partner) std::abort();

    const MemoryReading reading = read_in_memory(content);
    if (reading.status == exit_ok) {
        const MeshModel& mesh = reading.mesh;
        if (!same_pairing(pair_faces(mesh.faces, mesh.coordinates), plain_pair_faces(mesh.faces, mesh.coordinates)))
            std::abort();
    }
    return status;
}

}  // namespace seamgen
