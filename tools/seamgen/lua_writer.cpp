/*
 * Writes the interface element rows as a Lua chunk that returns a table of material groups.
 * write_lua_mesh keeps the rows of materials 1 to material_count, sorted by material, and asks
 * local_tables_load whether one local table per material fits Lua 5.2's limits for one function.
 * It then picks the local-table form, or else the assigned-groups form, which it notes in the
 * report. Both writers walk the sorted rows once, opening and closing each material's table with
 * first_of_group and last_of_group, and collect text in ChunkText, which passes it to the stream
 * in pieces of about flush_size bytes.
 */
#include "lua_writer.h"

#include "report.h"

#include <algorithm>
#include <ostream>

namespace seamgen {

namespace {
// Width passed to padded for each node id of a row.
constexpr int node_field = 8;
constexpr std::size_t flush_size = 1 << 20;
// From material 10 on, each table name in the group table begins on its own line.
constexpr std::int32_t first_own_line_material = 10;

// Lua 5.2's limits for one function, and how many list items a table
// constructor keeps in registers before it stores them.
constexpr std::int64_t lua_locals = 200;
constexpr std::int64_t lua_registers = 249;
// Pending list items take registers until a batch of this many is stored, so at most position % 50
// earlier rows of a table are pending.
constexpr std::int64_t lua_list_batch = 50;

std::string table_name(std::int32_t material) { return "mesh_IMAT" + std::to_string(material) + "_elements"; }

void append_row(std::string& text, const ElementRow& row) {
    text += '{';
    for (std::int32_t column = 0; column < row.node_count; ++column) {
        if (column > 0) text += ',';
        text += padded(row.node_ids[static_cast<std::size_t>(column)], node_field);
    }
    text += "},\n";
}

// The rows must be sorted by material, so that each material forms one contiguous group.
bool first_of_group(const std::vector<const ElementRow*>& rows, std::size_t e) {
    return e == 0 || rows[e - 1]->material != rows[e]->material;
}

bool last_of_group(const std::vector<const ElementRow*>& rows, std::size_t e) {
    return e + 1 == rows.size() || rows[e + 1]->material != rows[e]->material;
}

// The number of distinct materials among the sorted rows, one per group start.
std::int64_t group_count(const std::vector<const ElementRow*>& rows) {
    std::int64_t groups = 0;
    for (std::size_t e = 0; e < rows.size(); ++e) groups += first_of_group(rows, e) ? 1 : 0;
    return groups;
}

// Collects the chunk's text and hands it to the file in large pieces.
class ChunkText {
public:
    explicit ChunkText(std::ostream& lua) : lua_(lua) {}
    std::string& text() { return text_; }
    void flush_when_large() {
        if (text_.size() >= flush_size) flush();
    }
    void flush() {
        lua_ << text_;
        text_.clear();
    }

private:
    std::ostream& lua_;
    std::string text_;
};

void write_local_tables(std::ostream& lua, const std::vector<const ElementRow*>& rows) {
    ChunkText chunk(lua);
    std::string& text = chunk.text();
    std::string groups = "local mesh_groups_elements ={ ";
    for (std::size_t e = 0; e < rows.size(); ++e) {
        const std::int32_t material = rows[e]->material;
        if (first_of_group(rows, e)) {
            text += "\nlocal " + table_name(material) + " = {\n";
            // For materials 1, 2 and 12, this gives "{ mesh_IMAT1_elements,mesh_IMAT2_elements,"
            // on one line and then a new line before mesh_IMAT12_elements.
            if (material >= first_own_line_material) groups += '\n';
            groups += table_name(material) + ",";
        }
        append_row(text, *rows[e]);
        if (last_of_group(rows, e)) text += "}\n";
        chunk.flush_when_large();
    }
    // The group table comes after every material table, because it names them as locals.
    text += groups + "} \nreturn mesh_groups_elements \n";
    chunk.flush();
}

void write_assigned_groups(std::ostream& lua, const std::vector<const ElementRow*>& rows) {
    ChunkText chunk(lua);
    std::string& text = chunk.text();
    text += "local mesh_groups_elements = {}\n";
    std::int64_t group = 0;
    for (std::size_t e = 0; e < rows.size(); ++e) {
        if (first_of_group(rows, e))
            text += "\nmesh_groups_elements[" + std::to_string(++group) + "] = { -- " + table_name(rows[e]->material) + "\n";
        append_row(text, *rows[e]);
        if (last_of_group(rows, e)) text += "}\n";
        chunk.flush_when_large();
    }
    text += "return mesh_groups_elements \n";
    chunk.flush();
}
}  // namespace

std::vector<const ElementRow*> rows_by_material(const ConnectivityTable& table, std::int32_t material_count) {
    std::vector<const ElementRow*> rows;
    // Rows whose material is outside 1 to material_count are dropped; the stable sort keeps the
    // rows of one material in table order.
    for (const ElementRow& row : table.rows)
        if (row.material >= 1 && row.material <= material_count) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ElementRow* a, const ElementRow* b) { return a->material < b->material; });
    return rows;
}

bool local_tables_load(const std::vector<const ElementRow*>& rows) {
    const std::int64_t groups = group_count(rows);
    // The group table: every material table, its own register and a batch of entries.
    if (groups + 1 > lua_locals || groups + 1 + std::min(groups, lua_list_batch) > lua_registers) return false;
    // A material table: the tables before it, its own register, the pending
    // rows of its batch and the row being built with one register per node.
    std::int64_t before = 0;
    std::int64_t position = 0;
    for (std::size_t e = 0; e < rows.size(); ++e) {
        if (first_of_group(rows, e)) position = 0;
        // Example: with 3 tables before, row 120 of a table (120 % 50 = 20 pending) and 16 nodes,
        // this needs 3 + 1 + 20 + 1 + 16 = 41 registers.
        if (before + 1 + position % lua_list_batch + 1 + rows[e]->node_count > lua_registers) return false;
        ++position;
        if (last_of_group(rows, e)) ++before;
    }
    return true;
}

void write_lua_chunk(std::ostream& lua, const std::vector<const ElementRow*>& rows, LuaForm form) {
    if (form == LuaForm::local_tables)
        write_local_tables(lua, rows);
    else
        write_assigned_groups(lua, rows);
}

void write_lua_mesh(RunContext& context) {
    write_line(*context.report, including_line);
    const std::vector<const ElementRow*> rows =
        rows_by_material(context.mesh.connectivity, context.mesh.counts.material_count);
    // The assigned form needs no local per material, so it is the fallback whenever the local form
    // would not load.
    const LuaForm form = local_tables_load(rows) ? LuaForm::local_tables : LuaForm::assigned_groups;
    if (form == LuaForm::assigned_groups) write_line(*context.report, assigned_groups_line(group_count(rows)));
    write_lua_chunk(*context.lua, rows, form);
}

}  // namespace seamgen
