// The Lua file's two forms: which one is chosen, and that each loads in Lua 5.2 and returns the groups.
#include "lua_writer.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace seamgen {
namespace {

using Groups = std::vector<std::vector<std::vector<std::int32_t>>>;

// Rows of materials 1 to groups, rows_per_group each, of the given width, with distinct node ids.
ConnectivityTable table_of(int groups, int rows_per_group, int width) {
    ConnectivityTable table;
    std::int32_t node = 0;
    for (int material = 1; material <= groups; ++material) {
        for (int r = 0; r < rows_per_group; ++r) {
            ElementRow row;
            // Ids count up across all rows, so no two rows share a node: with width 4, the first
            // row gets 1 to 4 and the second gets 5 to 8.
            for (int column = 0; column < width; ++column) row.node_ids[static_cast<std::size_t>(column)] = ++node;
            row.material = material;
            row.node_count = width;
            // Corner count equals width, so every node of a row is a corner.
            row.corner_count = width;
            table.rows.push_back(row);
        }
    }
    return table;
}

Groups expected_groups(const std::vector<const ElementRow*>& rows) {
    Groups groups;
    for (std::size_t e = 0; e < rows.size(); ++e) {
        // A group starts at the first row and at each change of material, so this matches the
        // writer only when rows arrive sorted by material.
        if (e == 0 || rows[e - 1]->material != rows[e]->material) groups.emplace_back();
        // Only the first node_count ids belong to the row.
        groups.back().emplace_back(rows[e]->node_ids.begin(), rows[e]->node_ids.begin() + rows[e]->node_count);
    }
    return groups;
}

std::string chunk(const std::vector<const ElementRow*>& rows, LuaForm form) {
    std::ostringstream text;
    write_lua_chunk(text, rows, form);
    return text.str();
}

struct LuaState {
    // The deleter closes the state when the holder goes out of scope.
    LuaState() : state(luaL_newstate(), lua_close) {}
    std::unique_ptr<lua_State, void (*)(lua_State*)> state;
};

// Loads the chunk in Lua 5.2; the error message, or empty when it loads.
std::string load_error(lua_State* lua, const std::string& text) {
    if (luaL_loadbuffer(lua, text.data(), text.size(), "chunk") == LUA_OK) return {};
    // When loading fails, the message is on top of the stack.
    return lua_tostring(lua, -1);
}

// Runs a loaded chunk and reads the groups it returns.
Groups returned_groups(lua_State* lua) {
    Groups groups;
    // A failed call or a result that is not a table gives no groups.
    if (lua_pcall(lua, 0, 1, 0) != LUA_OK || !lua_istable(lua, -1)) return groups;
    // The comma operator pushes element g before the test, and the loop ends at the first element
    // that is not a table; that last push is left on the stack.
    for (int g = 1; lua_rawgeti(lua, -1, g), lua_istable(lua, -1); ++g) {
        groups.emplace_back();
        for (int r = 1; lua_rawgeti(lua, -1, r), lua_istable(lua, -1); ++r) {
            groups.back().emplace_back();
            for (int c = 1; lua_rawgeti(lua, -1, c), lua_isnumber(lua, -1); ++c) {
                groups.back().back().push_back(static_cast<std::int32_t>(lua_tointeger(lua, -1)));
                lua_pop(lua, 1);
            }
            // Pops the value that ended the column loop and the row table.
            lua_pop(lua, 2);
        }
        // Pops the value that ended the row loop and the group table.
        lua_pop(lua, 2);
    }
    return groups;
}

struct FormCase {
    int groups;
    int rows_per_group;
    int width;
    // Whether the local-tables form is expected to load in Lua for this shape.
    bool local_tables_load;
};

// Around each of Lua 5.2's limits: 200 locals, and 249 registers for the
// group table and for the last material table.
const FormCase form_cases[] = {
    {1, 1, 4, true},       {150, 3, 16, true},    {198, 1, 4, true},     {199, 1, 4, false},
    {200, 1, 2, false},    {300, 1, 4, false},    {183, 60, 16, true},   {184, 60, 16, false},
    {184, 49, 16, true},   {185, 49, 16, false},  {190, 10, 6, true},    {191, 52, 12, false},
    {40, 300, 16, true},   {2, 51, 16, true},     {1000, 1, 2, false},
};

class LuaFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(LuaFormTest, LocalTablesWhereTheyLoadAndAssignedGroupsOtherwise) {
    const FormCase& c = GetParam();
    const ConnectivityTable table = table_of(c.groups, c.rows_per_group, c.width);
    // The expected groups are built from the same order that the writer receives.
    const std::vector<const ElementRow*> rows = rows_by_material(table, c.groups);
    const Groups expected = expected_groups(rows);

    LuaState local;
    const std::string local_error = load_error(local.state.get(), chunk(rows, LuaForm::local_tables));
    // Lua's own load result decides the case, and local_tables_load must predict it exactly.
    EXPECT_EQ(local_error.empty(), c.local_tables_load) << local_error;
    EXPECT_EQ(local_tables_load(rows), c.local_tables_load);
    if (local_error.empty()) {
        EXPECT_EQ(returned_groups(local.state.get()), expected);
    }

    LuaState assigned;
    const std::string assigned_error = load_error(assigned.state.get(), chunk(rows, LuaForm::assigned_groups));
    // The assigned-groups form has to load for every case.
    ASSERT_EQ(assigned_error, "");
    EXPECT_EQ(returned_groups(assigned.state.get()), expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, LuaFormTest, testing::ValuesIn(form_cases),
                         [](const testing::TestParamInfo<FormCase>& info) {
                             // Names such as 150x3x16 give the number of groups, rows per group
                             // and width.
                             return std::to_string(info.param.groups) + "x" + std::to_string(info.param.rows_per_group) +
                                    "x" + std::to_string(info.param.width);
                         });

TEST(LuaForm, MixedWidthsCountTheWidestRowOfEachBatch) {
    // One wide row at the end of a full batch in the last table decides.
    for (const int last_width : {2, 16}) {
        // 180 materials of 50 two-node rows each; only the very last row is widened.
        ConnectivityTable table = table_of(180, 50, 2);
        ElementRow& last = table.rows.back();
        last.node_count = last_width;
        // The extra columns get ids from 2 upward, which repeat earlier ids; only loading is
        // checked here, so the repeats do not matter.
        for (int column = 2; column < last_width; ++column) last.node_ids[static_cast<std::size_t>(column)] = column;
        const std::vector<const ElementRow*> rows = rows_by_material(table, 180);
        LuaState lua;
        const std::string error = load_error(lua.state.get(), chunk(rows, LuaForm::local_tables));
        // The predictor must agree with Lua for both widths, whichever way each one goes.
        EXPECT_EQ(local_tables_load(rows), error.empty()) << last_width << ": " << error;
    }
}

}  // namespace
}  // namespace seamgen
