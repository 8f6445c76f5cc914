// Whole runs and bare readings in memory, for the fuzz target and the tests.
#pragma once

#include "mesh_model.h"

#include <map>
#include <set>
#include <string>

namespace seamgen {

struct MemoryRun {
    int status = 0;
    std::string console;
    std::map<std::string, std::string> files;  // the input and every output
};

// A whole run on the input file "mesh.int" with the typed line given.
MemoryRun run_in_memory(const std::string& content, const std::string& typed = "mesh.int\n",
                        const std::set<std::string>& failing_outputs = {});

struct MemoryReading {
    int status = 0;       // exit_ok, or the status of the stop
    std::string report;   // the report's content after the reading
    bool lua_created = false;
    MeshModel mesh;
};

// read_int_file alone on the content, as the input of "mesh.int".
MemoryReading read_in_memory(const std::string& content);

}  // namespace seamgen
