#include "lua_writer.h"

#include "report.h"

#include <algorithm>
#include <ostream>

namespace seamgen {

namespace {
constexpr int node_field = 8;
constexpr std::size_t flush_size = 1 << 20;
constexpr std::int32_t first_own_line_material = 10;

std::string table_name(std::int32_t material) { return "mesh_IMAT" + std::to_string(material) + "_elements"; }

void append_row(std::string& text, const ElementRow& row) {
    text += '{';
    for (std::int32_t column = 0; column < row.node_count; ++column) {
        if (column > 0) text += ',';
        text += padded(row.node_ids[static_cast<std::size_t>(column)], node_field);
    }
    text += "},\n";
}

// The rows of materials 1 to material_count, by material, each material in row order.
std::vector<const ElementRow*> rows_by_material(const ConnectivityTable& table, std::int32_t material_count) {
    std::vector<const ElementRow*> rows;
    for (const ElementRow& row : table.rows)
        if (row.material >= 1 && row.material <= material_count) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ElementRow* a, const ElementRow* b) { return a->material < b->material; });
    return rows;
}
}  // namespace

void write_lua_mesh(RunContext& context) {
    write_line(*context.report, including_line);
    std::ostream& lua = *context.lua;
    const std::vector<const ElementRow*> rows =
        rows_by_material(context.mesh.connectivity, context.mesh.counts.material_count);

    std::string text;
    std::string groups = "local mesh_groups_elements ={ ";
    for (std::size_t e = 0; e < rows.size(); ++e) {
        const std::int32_t material = rows[e]->material;
        if (e == 0 || rows[e - 1]->material != material) {
            text += "\nlocal " + table_name(material) + " = {\n";
            if (material >= first_own_line_material) groups += '\n';
            groups += table_name(material) + ",";
        }
        append_row(text, *rows[e]);
        if (e + 1 == rows.size() || rows[e + 1]->material != material) text += "}\n";
        if (text.size() >= flush_size) {
            lua << text;
            text.clear();
        }
    }
    lua << text << groups << "} \nreturn mesh_groups_elements \n";
}

}  // namespace seamgen
