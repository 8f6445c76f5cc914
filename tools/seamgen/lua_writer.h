// The Lua chunk of the interface elements grouped by material.
#pragma once

#include "run_context.h"

namespace seamgen {

// Writes one local table per material 1 to material_count that has interface
// elements, then mesh_groups_elements listing them, and returns it. Each row
// has its element's own width; a number wider than its field is written in full.
void write_lua_mesh(RunContext& context);

}  // namespace seamgen
