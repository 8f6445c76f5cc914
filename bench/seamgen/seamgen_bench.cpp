// Times whole seamgen runs (read, pair, write) on generated structured meshes.
//
// Blocks of hexahedra (3-D) or quadrilaterals (2-D) are stacked in layers;
// each layer has its own nodes, so the planes between layers are marked
// interfaces whose faces coincide with their partners. Faces are listed with
// their partner next to them, in worst order (all first faces, then all
// partners) or shuffled. A Google Benchmark program: seamgen_bench [--largest_pairs=N]
// [benchmark flags]; the figure is the time of one whole run and its time per face pair.
#include "disk_files.h"
#include "driver.h"
#include "run_context.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Interior planes marked as interfaces; the block has one more layer than this, and each plane
// contributes nx * ny face pairs.
constexpr int marked_planes = 4;
// A fixed 3-D width, so a pair count determines only nx.
constexpr int cells_across = 250;  // second direction of a 3-D plane

enum class Order { adjacent, worst, shuffled };

// Gives the name used in file and benchmark names; any value other than adjacent or worst reads as
// shuffled.
const char* order_name(Order order) {
    switch (order) {
    case Order::adjacent: return "adjacent";
    case Order::worst: return "worst";
    default: return "shuffled";
    }
}

// Corner ids of one face; 2-D faces fill only the first two slots and leave the rest 0.
struct Face {
    int material;
    std::array<long, 4> nodes;
};

// Buffered text output with fast number formatting.
class TextFile {
public:
    // If the file cannot be opened, the process aborts; nothing else checks file_.
    explicit TextFile(const fs::path& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (file_ == nullptr) std::abort();
    }
    // Writes what remains in the buffer before closing.
    ~TextFile() {
        flush();
        std::fclose(file_);
    }
    TextFile& operator<<(const std::string& text) {
        buffer_ += text;
        return *this;
    }
    // Every field is preceded by a space, so each written line starts with one; 24 chars hold any
    // long.
    TextFile& number(long value) {
        char digits[24];
        buffer_ += ' ';
        buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        return *this;
    }
    // Scientific notation with six digits after the point, so 3 becomes ' 3.000000e+00'.
    TextFile& real(double value) {
        char digits[32];
        buffer_ += ' ';
        buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 6).ptr);
        return *this;
    }
    void end_line() {
        buffer_ += '\n';
        // Once the buffer passes 1 MiB it is written out, and only at line ends.
        if (buffer_.size() > (1u << 20)) flush();
    }

private:
    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
    std::FILE* file_;
    std::string buffer_;
};

// A stack of marked_planes + 1 layers, nx by ny cells each (ny = 1 in 2-D).
struct Block {
    int dimension;
    long nx;
    long ny;

    // Nodes per sheet: a grid of (nx + 1)(ny + 1) in 3-D, or a row of nx + 1 in 2-D.
    long points_per_sheet() const { return dimension == 3 ? (nx + 1) * (ny + 1) : nx + 1; }
    // Ids are 1-based, with i fastest, then j, then sheet; in 2-D with nx = 3, node(1, 2, 0) = 4 +
    // 2 + 1 = 7.
    long node(int sheet, long i, long j) const { return sheet * points_per_sheet() + j * (nx + 1) + i + 1; }
    // Each layer has its own bottom and top sheet, giving 2 * (marked_planes + 1) sheets; in 2-D
    // with nx = 3 that is 10 * 4 = 40 nodes.
    long node_count() const { return 2L * (marked_planes + 1) * points_per_sheet(); }
    long cell_count() const { return (marked_planes + 1) * nx * ny; }
    // One face pair per cell on each interior plane.
    long pair_count() const { return marked_planes * nx * ny; }
};

// First faces (top of layer l, outward) and partners (bottom of layer l + 1, reversed, rotated).
void interface_faces(const Block& b, std::vector<Face>& firsts, std::vector<Face>& partners) {
    for (int plane = 0; plane < marked_planes; ++plane) {
        // Sheet 2 * plane + 1 is the top of layer plane, and the next sheet is the bottom of layer
        // plane + 1; write_mesh places both at the same height.
        const int top = 2 * plane + 1;
        const int bottom = top + 1;
        // Cycles 1, 2, 3 over the planes, which equals the material of the layer below the plane
        // in write_mesh.
        const int material = plane % 3 + 1;
        for (long j = 0; j < b.ny; ++j) {
            for (long i = 0; i < b.nx; ++i) {
                if (b.dimension == 2) {
                    // The 2-D first face lists its nodes right to left and its partner left to
                    // right, so the two run in opposite directions.
                    firsts.push_back({material, {b.node(top, i + 1, 0), b.node(top, i, 0), 0, 0}});
                    partners.push_back({material, {b.node(bottom, i, 0), b.node(bottom, i + 1, 0), 0, 0}});
                    continue;
                }
                firsts.push_back({material, {b.node(top, i, j), b.node(top, i + 1, j), b.node(top, i + 1, j + 1),
                                             b.node(top, i, j + 1)}});
                // The partner's corners run in the opposite direction to the first face's.
                std::array<long, 4> cw{b.node(bottom, i, j), b.node(bottom, i, j + 1), b.node(bottom, i + 1, j + 1),
                                       b.node(bottom, i + 1, j)};
                // The start corner shifts with (i + j) % 4, so pairing cannot rely on matching
                // first corners; for example, i + j = 3 starts at node(bottom, i + 1, j).
                std::rotate(cw.begin(), cw.begin() + (i + j) % 4, cw.end());
                partners.push_back({material, cw});
            }
        }
    }
}

void write_mesh(const fs::path& path, const Block& b, Order order) {
    std::vector<Face> firsts;
    std::vector<Face> partners;
    interface_faces(b, firsts, partners);
    std::vector<Face> faces;
    faces.reserve(2 * firsts.size());
    // Adjacent order puts each partner right after its first face; the other two orders list all
    // first faces, then all partners.
    if (order == Order::adjacent) {
        for (std::size_t f = 0; f < firsts.size(); ++f) {
            faces.push_back(firsts[f]);
            faces.push_back(partners[f]);
        }
    } else {
        faces = firsts;
        faces.insert(faces.end(), partners.begin(), partners.end());
        // The fixed seed 7 gives the same shuffled file every time.
        if (order == Order::shuffled) std::shuffle(faces.begin(), faces.end(), std::mt19937(7));
    }

    const int corners = b.dimension == 3 ? 4 : 2;
    const int element_nodes = 2 * corners;
    TextFile out(path);
    // Header fields: node and cell counts, three materials, the dimension, nodes per element, and
    // the pair count.
    out << "%GENERAL_DATA\nnodes elements materials dimension max_nodes face_pairs\n";
    out.number(b.node_count()).number(b.cell_count()).number(3).number(b.dimension).number(element_nodes)
        .number(b.pair_count()).end_line();
    out << "%FACE_DATA\nface material nodes corners node_ids\n";
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // Each face line holds the 1-based index, the material, the corner count twice, then eight
        // node slots padded with 0.
        out.number(static_cast<long>(f + 1)).number(faces[f].material).number(corners).number(corners);
        for (int slot = 0; slot < 8; ++slot) out.number(slot < corners ? faces[f].nodes[slot] : 0);
        out.end_line();
    }
    out << "%NODES\nnode x y z\n";
    // Layer l uses sheets 2l and 2l + 1 at heights l and l + 1, so every layer is one unit thick.
    for (int sheet = 0; sheet < 2 * (marked_planes + 1); ++sheet) {
        const double level = (sheet + 1) / 2;  // sheets 2l-1 and 2l lie at level l
        // In 2-D only j = 0 runs, and a node lies at x = i, y = level, z = 0.
        for (long j = 0; j <= (b.dimension == 3 ? b.ny : 0); ++j)
            for (long i = 0; i <= b.nx; ++i) {
                out.number(b.node(sheet, i, j)).real(double(i));
                if (b.dimension == 3) out.real(double(j)).real(level);
                else out.real(level).real(0.0);
                out.end_line();
            }
    }
    out << "%ELEMENTS\n";
    out.number(b.cell_count()).number(element_nodes).end_line();
    out << "element node_ids material type group\n";
    long element = 0;
    for (int layer = 0; layer <= marked_planes; ++layer)
        for (long j = 0; j < b.ny; ++j)
            for (long i = 0; i < b.nx; ++i) {
                // An element lists its bottom-sheet corners, then its top-sheet corners, then
                // material layer % 3 + 1 and two zero fields.
                out.number(++element);
                for (int sheet : {2 * layer, 2 * layer + 1}) {
                    if (b.dimension == 3)
                        out.number(b.node(sheet, i, j)).number(b.node(sheet, i + 1, j)).number(b.node(sheet, i + 1, j + 1))
                            .number(b.node(sheet, i, j + 1));
                    else
                        out.number(b.node(sheet, i, 0)).number(b.node(sheet, i + 1, 0));
                }
                out.number(layer % 3 + 1).number(0).number(0).end_line();
            }
    out << "%END_DAT\n";
}

// The folder of this process's meshes and outputs, removed when the program ends.
class ScratchFolder {
public:
    // The folder is named by process id, so concurrent runs get separate folders.
    ScratchFolder() : path_(fs::temp_directory_path() / ("seamgen_bench_" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    // Removal errors go into the error code instead of being thrown from the destructor.
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Case {
    int dimension;
    long pairs;
    Order order;
};

Block block_of(const Case& c) {
    // Spreads the pairs over the marked planes, with at least one per plane.
    const long per_plane = std::max(c.pairs / marked_planes, 1L);
    // In 3-D, nx is rounded down but never below 1, so the real count is 1000 * nx (125000 pairs
    // give 31250 per plane and nx = 125); in 2-D the count is 4 * per_plane.
    return c.dimension == 3 ? Block{3, std::max(per_plane / cells_across, 1L), cells_across} : Block{2, per_plane, 1};
}

// Set by any failing case, so that main can return 1 after all benchmarks have run.
bool failed = false;

// Whole runs on one generated mesh, written once before the first run.
void run_case(benchmark::State& state, const fs::path& folder, Case c) {
    const Block block = block_of(c);
    // The name holds the dimension, the order and the real pair count, so repeated calls of the
    // case function, or another case with the same block, reuse the file.
    const fs::path input = folder / ("mesh_" + std::to_string(c.dimension) + "d_" + order_name(c.order) + "_" +
                                     std::to_string(block.pair_count()) + ".int");
    if (!fs::exists(input)) write_mesh(input, block, c.order);
    for (auto _ : state) {
        // Each iteration builds fresh files, console streams and context, so the timing covers a
        // whole run, including reading the input.
        seamgen::DiskFiles files;
        // The input path is supplied as the typed console answer; console output is collected in
        // memory and discarded.
        std::istringstream typed(input.string() + "\n");
        std::ostringstream console;
        seamgen::RunContext context(typed, console, files);
        const int status = seamgen::seamgen_main(context);
        if (status != seamgen::exit_ok) {
            failed = true;
            // Marks the case as failed and leaves the loop at the first bad status.
            state.SkipWithError(("seamgen ended with status " + std::to_string(status)).c_str());
            break;
        }
    }
    const auto pairs = static_cast<double>(block.pair_count());
    state.counters["pairs"] = pairs;
    state.counters["nodes"] = static_cast<double>(block.node_count());
    state.counters["MB"] = static_cast<double>(fs::file_size(input)) / 1e6;
    // Pairs times iterations over the time, inverted, gives the time per pair within one run.
    state.counters["perPair"] = benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

void register_cases(const fs::path& folder, long largest) {
    std::vector<Case> cases;
    // 3-D worst order at an eighth, a quarter, a half and all of largest, then the other two
    // orders at largest; 2-D uses a quarter and all in worst order, plus shuffled at largest.
    for (long pairs : {largest / 8, largest / 4, largest / 2, largest}) cases.push_back({3, pairs, Order::worst});
    cases.push_back({3, largest, Order::shuffled});
    cases.push_back({3, largest, Order::adjacent});
    for (long pairs : {largest / 4, largest}) cases.push_back({2, pairs, Order::worst});
    cases.push_back({2, largest, Order::shuffled});
    for (const Case& c : cases) {
        const std::string name = "seamgen/" + std::to_string(c.dimension) + "-D/" + order_name(c.order) + "/" +
                                 std::to_string(block_of(c).pair_count());
        // Wall-clock time in milliseconds; the folder and the case are bound to the registered
        // function.
        benchmark::RegisterBenchmark(name.c_str(), run_case, folder, c)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

// The value of --largest_pairs=N, a whole number from 1 on; 0 when text is no such number.
long parse_pairs(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed and the value must be positive, so '12x', '-5' and
    // out-of-range input all give 0.
    return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

int refuse(const char* program, const std::string& argument, const char* reason) {
    std::fprintf(stderr, "%s: '%s': %s\n", program, argument.c_str(), reason);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Initialize removes the benchmark flags, so only --largest_pairs= may remain; if it is given
    // more than once, the last one wins.
    benchmark::Initialize(&argc, argv);
    const std::string flag = "--largest_pairs=";
    long largest = 1000000;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(flag, 0) != 0)
            return refuse(argv[0], argument, "unknown argument (see --help for the benchmark flags)");
        largest = parse_pairs(argument.substr(flag.size()));
        if (largest == 0) return refuse(argv[0], argument, "the largest pair count must be a whole number from 1");
    }
    // The folder outlives the benchmark runs and is removed when main returns.
    const ScratchFolder folder;
    register_cases(folder.path(), largest);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
