// The Lua chunk of the interface elements grouped by material.
#pragma once

#include "run_context.h"

#include <iosfwd>
#include <vector>

namespace seamgen {

// How the chunk builds its table of groups: one local table per material
// listed in a group table, or, when those exceed what one Lua function
// holds, each group assigned to its place in the group table.
enum class LuaForm { local_tables, assigned_groups };

// The rows of materials 1 to material_count, by material, each material in row order.
std::vector<const ElementRow*> rows_by_material(const ConnectivityTable& table, std::int32_t material_count);

// True when the local-table form of these rows loads in Lua 5.2: at most
// 200 locals and 249 registers in the chunk's function.
bool local_tables_load(const std::vector<const ElementRow*>& rows);

// Writes the chunk of the rows in the given form; it returns the group table.
void write_lua_chunk(std::ostream& lua, const std::vector<const ElementRow*>& rows, LuaForm form);

// Writes the rows of materials 1 to material_count to the Lua file, in the
// local-table form where it loads and in the assigned form otherwise, which
// the report then says. Each row has its element's own width; a number
// wider than its field is written in full.
void write_lua_mesh(RunContext& context);

}  // namespace seamgen
