/*
 * Builds the texts for the console, the report and the Lua file: a seven-line banner, fixed
 * messages with numbers in right-aligned fields, and the two writers that put lines on a stream.
 * Numbers become text through to_chars, so neither the locale nor the stream state changes them.
 * The banner is built on the first call, and later calls return the same array.
 */
#include "report.h"

#include <charconv>
#include <ostream>

namespace seamgen {

namespace {
constexpr std::size_t banner_width = 79;
constexpr std::string_view organisation = "KAVRA PROJECT";

std::string framed(std::string_view text) {
    // The two bars take two of the 79 columns, and the text is centred in the other 77, with an
    // odd blank going to the right. For the empty text, left is 38 and right is 39.
    const std::size_t inside = banner_width - 2;
    const std::size_t left = (inside - text.size()) / 2;
    return "|" + std::string(left, ' ') + std::string(text) + std::string(inside - left - text.size(), ' ') + "|";
}

std::string digits(std::int64_t value) {
    // 24 bytes hold any 64-bit integer, which is at most 19 digits and a sign. to_chars writes no
    // terminator, so result.ptr marks the end.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

const std::array<std::string, 7>& banner() {
    static const std::array<std::string, 7> lines = [] {
        const std::string rule(banner_width, '-');
        const std::string empty = framed("");
        // The title is padded by hand to the same width: 1 + 16 + 46 + 15 + 1 = 79.
        const std::string title = "|" + std::string(16, ' ') + "Code for creation of interface elements in GID" +
                                  std::string(15, ' ') + "|";
        return std::array<std::string, 7>{rule, empty, framed(organisation), framed("SEAMGEN"), title, empty, rule};
    }();
    return lines;
}

std::string fixed_width(std::int64_t value, int width) {
    const std::string text = digits(value);
    const auto field = static_cast<std::size_t>(width);
    // A number that is too wide is never cut. The whole field becomes asterisks, so 123456 in
    // width 5 gives "*****", while 42 gives "   42".
    if (text.size() > field) return std::string(field, '*');
    return std::string(field - text.size(), ' ') + text;
}

std::string padded(std::int64_t value, int width) {
    const std::string text = digits(value);
    const auto field = static_cast<std::size_t>(width);
    // Here a number as wide as the field comes back unpadded, so 12345 in width 5 stays "12345".
    if (text.size() >= field) return text;
    return std::string(field - text.size(), ' ') + text;
}

std::string same_nodes_warning(std::int64_t element, std::int64_t face, std::int64_t partner,
                               std::int64_t material) {
    // The widths 7, 5, 5 and 3 keep these warnings in columns, and a wider number shows as
    // asterisks.
    return " Warning at interface element:" + fixed_width(element, 7) + ". Nodes of faces " + fixed_width(face, 5) +
           " and " + fixed_width(partner, 5) + " are the same in material: " + fixed_width(material, 3);
}

std::string generated_count_line(std::int64_t count) {
    return " Interface elements generated: " + fixed_width(count, 5);
}

std::string same_nodes_count_line(std::int64_t count) {
    return " Number of elements with the same nodes at both faces : " + fixed_width(count, 5);
}

std::string name_clash_error(const std::string& output_name) {
    return " error: output file " + output_name + " would overwrite the input file, rename the input file";
}

std::string create_error(const std::string& output_name, const std::string& reason) {
    return " error creating file " + output_name + ": " + reason;
}

std::string write_error(const std::string& output_name, const std::string& reason) {
    return " error writing file " + output_name + ": " + reason;
}

std::string remove_error(const std::string& output_name) {
    return " error removing file " + output_name;
}

std::string input_reason_line(const std::string& input_name, const std::string& reason) {
    return " " + input_name + ": " + reason;
}

std::string earlier_lua_removed_line(const std::string& lua_name) {
    return " No face pairs: " + lua_name + " of an earlier run removed";
}

std::string assigned_groups_line(std::int64_t groups) {
    return " Too many material tables (" + digits(groups) + ") for Lua locals: groups assigned one by one";
}

std::string unpaired_face_line(std::int64_t face, std::int64_t material) {
    return " Face " + digits(face) + " of %FACE_DATA, material " + digits(material) + ", has no partner";
}

void write_line(std::ostream& out, std::string_view text) {
    // The view is written by size because a string_view need not end in a terminator; nothing is
    // flushed here.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.put('\n');
}

void write_banner(std::ostream& out) {
    for (const std::string& line : banner()) write_line(out, line);
}

}  // namespace seamgen
