/*
 * Parses the keyword-sectioned mesh file into context.mesh. MeshFileReader::read keeps locating
 * the next keyword and dispatches on it. %GENERAL_DATA must come before %FACE_DATA, which opens
 * the Lua file and sizes the tables, and the node section and element blocks need those tables.
 * Reading ends at zero face pairs, at the element block that completes the element count, or at
 * %END_DAT; the last two cases also need a node section read before. Every InputError, from
 * ValueReader or from the checks here, is told with its place and turned into a RunStop with
 * exit_bad_input.
 */
#include "reader.h"

#include "node_listing.h"
#include "output_files.h"
#include "value_reader.h"

#include <limits>
#include <string>

namespace seamgen {

namespace {
const std::string general_keyword = "%GENERAL_DATA";
const std::string face_keyword = "%FACE_DATA";
const std::string nodes_keyword = "%NODES";
const std::string elements_keyword = "%ELEMENTS";
const std::string end_keyword = "%END_DAT";
const std::string keyword_search = "keyword search";

// Face numbers and element numbers must fit a 32-bit signed integer.
constexpr std::int64_t largest_number = std::numeric_limits<std::int32_t>::max();

// The (nodes, corners) layouts that the pairing handles.
bool handled_layout(std::int32_t nodes, std::int32_t corners) {
    // Line faces with 2 or 3 nodes, triangles with 3 or 6 nodes and quadrilaterals with 4 or 8
    // nodes.
    switch (corners) {
    case 2: return nodes == 2 || nodes == 3;
    case 3: return nodes == 3 || nodes == 6;
    case 4: return nodes == 4 || nodes == 8;
    default: return false;
    }
}

class MeshFileReader {
public:
    explicit MeshFileReader(RunContext& context) : context_(context), mesh_(context.mesh), in_(*context.input) {}

    void read() {
        for (;;) {
            in_.locate(keyword_search);
            const std::string keyword = in_.keyword();
            // A keyword that matches none of these branches is passed over, and the loop searches
            // again.
            if (keyword == general_keyword) {
                read_general_data();
            } else if (keyword == face_keyword) {
                if (!read_face_data()) return;
            } else if (keyword == nodes_keyword) {
                read_nodes();
            } else if (keyword == elements_keyword) {
                if (read_element_block()) {
                    require_face_nodes();
                    return;
                }
            } else if (keyword == end_keyword) {
                require_tables(end_keyword);
                require_face_nodes();
                return;
            }
        }
    }

private:
    void check_count(std::int32_t value, const char* name) {
        if (value < 0) in_.fail(std::string(name) + " " + std::to_string(value) + " is negative");
    }

    void check_id(std::int32_t id, std::int32_t count, const char* name) {
        if (id < 1 || id > count)
            in_.fail(std::string(name) + " " + std::to_string(id) + " is outside 1 to " + std::to_string(count));
    }

    void read_general_data() {
        in_.locate(general_keyword);
        // The flag is set before the counts are read, so a second %GENERAL_DATA section always
        // fails here.
        if (general_read_) in_.fail("section repeated");
        general_read_ = true;
        in_.skip_line();
        in_.locate(general_keyword, 1);
        GeneralCounts& counts = mesh_.counts;
        counts.node_count = in_.read_int();
        counts.element_count = in_.read_int();
        counts.material_count = in_.read_int();
        counts.model_dimension = in_.read_int();
        counts.max_element_nodes = in_.read_int();
        counts.face_pair_count = in_.read_int();
        in_.end_read();
        check_count(counts.node_count, "node count");
        check_count(counts.element_count, "element count");
        check_count(counts.material_count, "material count");
        check_count(counts.max_element_nodes, "nodes per element");
        check_count(counts.face_pair_count, "face pair count");
        if (counts.model_dimension != 2 && counts.model_dimension != 3)
            in_.fail("model dimension " + std::to_string(counts.model_dimension) + " is not 2 or 3");
        const std::int64_t pairs = counts.face_pair_count;
        // Computed in 64 bits so the test cannot overflow. Example: 1,073,741,824 pairs give
        // 2,147,483,648 faces, one more than the largest number.
        if (2 * pairs > largest_number || counts.element_count + pairs > largest_number)
            in_.fail("face pair count " + std::to_string(pairs) + " numbers faces or elements beyond " +
                     std::to_string(largest_number));
    }

    // False when the reading ends here, since there are no face pairs.
    bool read_face_data() {
        in_.locate(face_keyword);
        if (!general_read_) in_.fail("section comes before " + general_keyword);
        if (tables_made_) in_.fail("section repeated");
        in_.skip_line();
        GeneralCounts& counts = mesh_.counts;
        const std::int64_t face_count = 2 * std::int64_t{counts.face_pair_count};
        const std::string count = "face pair count " + std::to_string(counts.face_pair_count) + " of " + general_keyword;
        // The section must hold exactly twice the pair count of records, one face on each side of
        // every pair.
        in_.expect_records(face_count, count);
        for (std::int64_t number = 1; number <= face_count; ++number) {
            in_.locate(face_keyword, number);
            mesh_.faces.push_back(read_face());
            // An interface element holds the nodes of both its faces, so an 8-node face needs 16
            // columns; element blocks are later checked against this raised maximum.
            counts.max_element_nodes = std::max(counts.max_element_nodes, 2 * mesh_.faces.back().node_count);
        }
        // If one more integer follows the last expected record, the file holds more faces than the
        // count allows.
        if (reads_as_integer(in_.peek_value())) {
            in_.locate(face_keyword, face_count + 1);
            in_.fail("the " + count + " asks for " + std::to_string(face_count) + " records, but more follow");
        }
        // With no pairs there is nothing to write: reading ends with no Lua file opened and no
        // tables made.
        if (counts.face_pair_count == 0) return false;
        open_lua_file(context_);
        make_tables();
        return true;
    }

    FaceRecord read_face() {
        FaceRecord face;
        in_.read_int();
        face.material = in_.read_int();
        face.node_count = in_.read_int();
        face.corner_count = in_.read_int();
        // A face with no corners and a node count within the slots passes the layout check, though
        // it gets no layout test of its own.
        const bool no_corners = face.corner_count == 0 && face.node_count >= 0 && face.node_count <= face_slots;
        const std::string layout =
            "layout of " + std::to_string(face.node_count) + " nodes and " + std::to_string(face.corner_count) + " corners";
        if (!no_corners && !handled_layout(face.node_count, face.corner_count)) in_.fail(layout + " is not handled");
        // In a 2-D model every face must be a line face, a no-corner face included.
        if (mesh_.counts.model_dimension == 2 && face.corner_count != 2)
            in_.fail(layout + " is no line face, which a 2-D model needs");
        check_id(face.material, mesh_.counts.material_count, "material");
        // All eight slots are read, so every record has a fixed width; only the first node_count
        // ids are checked against the node range.
        for (int slot = 0; slot < face_slots; ++slot) {
            face.node_ids[slot] = in_.read_int();
            if (slot < face.node_count) check_id(face.node_ids[slot], mesh_.counts.node_count, "node id");
        }
        in_.end_read();
        return face;
    }

    void make_tables() {
        std::vector<std::int32_t> nodes;
        for (const FaceRecord& face : mesh_.faces)
            nodes.insert(nodes.end(), face.node_ids.begin(), face.node_ids.begin() + face.node_count);
        mesh_.coordinates.keep_nodes(std::move(nodes));
        // Interface elements are numbered on from the last regular element.
        mesh_.connectivity.first_element = mesh_.counts.element_count + 1;
        // One empty row per face pair, each to be filled by a later stage.
        mesh_.connectivity.rows.assign(static_cast<std::size_t>(mesh_.counts.face_pair_count), ElementRow{});
        tables_made_ = true;
    }

    void require_tables(const std::string& keyword) {
        in_.locate(keyword);
        if (!tables_made_) in_.fail("section comes before " + face_keyword);
    }

    // A node section is read before the reading ends; as its records list node_count distinct
    // ids in 1 to node_count, every node of a face then has its record.
    void require_face_nodes() {
        if (!nodes_read_) in_.fail("the reading ends here with no " + nodes_keyword + " section before it");
    }

    void read_nodes() {
        require_tables(nodes_keyword);
        // Set before the records are read; any failure in them stops the run in any case.
        nodes_read_ = true;
        in_.skip_line();
        in_.expect_records(mesh_.counts.node_count,
                           "node count " + std::to_string(mesh_.counts.node_count) + " of " + general_keyword);
        for (std::int32_t number = 1; number <= mesh_.counts.node_count; ++number) {
            in_.locate(nodes_keyword, number);
            const std::int32_t id = in_.read_int();
            check_id(id, mesh_.counts.node_count, "node id");
            // The line is kept so that a repeat can name both of its records.
            listing_.add(id, number, in_.line());
            Point point;
            point.x = in_.read_real();
            point.y = in_.read_real();
            point.z = in_.read_real();
            in_.end_read();
            mesh_.coordinates.set(id, point);
        }
        // Checked only once every record has been read, so the repeat reported is the earliest in
        // the file, not merely the first one found.
        refuse_repeated_node();
    }

    // A node listed twice is refused even with equal coordinates: the exporter lists each node
    // once, so the file was put together wrongly, and either record may be the wrong one.
    void refuse_repeated_node() {
        const std::optional<NodeListing::Repeat> repeat = listing_.first_repeat();
        if (!repeat) return;
        // Thrown directly, because the place to name is the repeating record, not the reader's
        // current position.
        throw InputError{nodes_keyword + " record " + std::to_string(repeat->record), repeat->line,
                         "node " + std::to_string(repeat->id) + " is listed twice, first in record " +
                             std::to_string(repeat->first_record) + ", line " + std::to_string(repeat->first_line)};
    }

    // True when the block completes the element count, which ends the reading.
    bool read_element_block() {
        require_tables(elements_keyword);
        // The block's element count and nodes per element are read before its header line is
        // skipped.
        const std::int32_t count = in_.read_int();
        const std::int32_t nodes = in_.read_int();
        in_.end_read();
        check_count(count, "element count");
        check_count(nodes, "nodes per element");
        if (nodes > mesh_.counts.max_element_nodes)
            in_.fail(std::to_string(nodes) + " nodes per element are more than the " +
                     std::to_string(mesh_.counts.max_element_nodes) + " of the table");
        in_.skip_line();
        in_.expect_records(count, "element count " + std::to_string(count) + " of the block");
        for (std::int32_t number = 1; number <= count; ++number) {
            in_.locate(elements_keyword, number);
            check_id(in_.read_int(), mesh_.counts.element_count, "element id");
            for (std::int32_t column = 0; column < nodes; ++column)
                check_id(in_.read_int(), mesh_.counts.node_count, "node id");
            // Each element record ends with three integers, which are read and discarded.
            for (int attribute = 0; attribute < 3; ++attribute) in_.read_int();
            in_.end_read();
        }
        element_total_ += count;
        // Reading ends only when the running total equals the general element count exactly.
        return element_total_ == mesh_.counts.element_count;
    }

    RunContext& context_;
    MeshModel& mesh_;
    ValueReader in_;
    NodeListing listing_;
    bool general_read_ = false;
    bool tables_made_ = false;
    bool nodes_read_ = false;
    std::int64_t element_total_ = 0;
};
}  // namespace

void read_int_file(RunContext& context) {
    try {
        MeshFileReader(context).read();
    } catch (const InputError& error) {
        // Through tell, the message also reaches the report when it is already open.
        tell(context, error.message());
        throw RunStop{exit_bad_input};
    }
}

}  // namespace seamgen
