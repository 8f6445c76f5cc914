// Fixed texts and fixed-width numbers of the console, the report and the Lua file.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace seamgen {

constexpr std::string_view prompt_line = " please enter the input file name *.int (include extension):";
constexpr std::string_view console_open_error = " error opening file *.int, try again";
constexpr std::string_view finishing_line = " ** FINISHING EXECUTION OF SEAMGEN **";
constexpr std::string_view creating_line = " Creating interface elements, wait...";
constexpr std::string_view no_partner_warning = " WARNING: Check application of interface condition in your model";
constexpr std::string_view including_line = " Including interface elements in file *.lua...";

constexpr std::string_view report_suffix = ".out";
constexpr std::string_view lua_suffix = "_intMesh.lua";

// The seven framed lines of 79 characters.
const std::array<std::string, 7>& banner();

// Right-aligned in a field of the width; asterisks fill it when the number is wider.
std::string fixed_width(std::int64_t value, int width);
// Right-aligned in a field of the width; a wider number is written in full.
std::string padded(std::int64_t value, int width);

std::string same_nodes_warning(std::int64_t element, std::int64_t face, std::int64_t partner,
                               std::int64_t material);
std::string generated_count_line(std::int64_t count);
std::string same_nodes_count_line(std::int64_t count);

// Console messages of the failures the run detects itself.
std::string name_clash_error(const std::string& output_name);
// These two end with the system's reason.
std::string create_error(const std::string& output_name, const std::string& reason);
std::string write_error(const std::string& output_name, const std::string& reason);
std::string remove_error(const std::string& output_name);
// The line after the input open error: the name and the system's reason.
std::string input_reason_line(const std::string& input_name, const std::string& reason);
std::string earlier_lua_removed_line(const std::string& lua_name);
std::string assigned_groups_line(std::int64_t groups);
std::string unpaired_face_line(std::int64_t face, std::int64_t material);

void write_line(std::ostream& out, std::string_view text);
void write_banner(std::ostream& out);

}  // namespace seamgen
