// seamgen as processes in a scratch folder: two runs writing one report and one Lua file at
// once, and writes the system refuses.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A 2-D mesh of coincident line pairs along x: segment k joins nodes k+1, k+2 on one side and
// their twins on the other. With partnerless, the last face lies off its partner.
std::string line_pairs(int segments, bool partnerless = false) {
    std::ostringstream text;
    const int nodes = 2 * (segments + 1);
    text << "%GENERAL_DATA\ncounts\n" << nodes << " 0 1 2 4 " << segments << "\n%FACE_DATA\nfaces\n";
    for (int k = 0; k < segments; ++k) {
        const int twin = segments + 2 + k;
        text << 2 * k + 1 << " 1 2 2 " << k + 1 << ' ' << k + 2 << " 0 0 0 0 0 0\n";
        text << 2 * k + 2 << " 1 2 2 " << twin + 1 << ' ' << twin << " 0 0 0 0 0 0\n";
    }
    text << "%NODES\nnodes\n";
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k <= segments; ++k) {
            const bool off = partnerless && side == 1 && k == segments;
            text << side * (segments + 1) + k + 1 << ' ' << k << (off ? " 1" : " 0") << " 0\n";
        }
    text << "%END_DAT\n";
    return text.str();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class Scratch {
public:
    Scratch() : folder_(fs::temp_directory_path() / ("seamgen_outputs_" + std::to_string(::getpid()) + "_" +
                                                     testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~Scratch() { fs::remove_all(folder_); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const { return read_file(folder_ / name); }
    fs::path path(const std::string& name) const { return folder_ / name; }

    // Runs the shell script in the folder, SEAMGEN as $0; its exit status, and its console.
    int run(const std::string& script, std::string& console) const {
        const std::string command = "cd " + quoted(folder_.string()) + " && sh -c " + quoted(script) + " " +
                                    quoted(SEAMGEN_EXE) + " > console.txt 2>&1";
        const int result = std::system(command.c_str());
        console = read("console.txt");
        return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }

    std::vector<std::string> temporary_files(const std::string& under = ".") const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / under))
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
        return names;
    }

private:
    fs::path folder_;
};

std::string last_line(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

struct Pair {
    const char* name;
    std::string second;  // the mesh of the second run
    int second_status;
};

void PrintTo(const Pair& c, std::ostream* out) { *out << c.name; }

class SeamgenTwoRuns : public testing::TestWithParam<Pair> {};

// mesh.int and mesh.inx both write mesh.out and mesh_intMesh.lua. Alone each gives its files; at
// once each file in place is one run's whole file, and the Lua file never that of a failed run.
TEST_P(SeamgenTwoRuns, LeaveOneRunsWholeFiles) {
    const Scratch scratch;
    scratch.write("mesh.int", line_pairs(3000));
    scratch.write("mesh.inx", GetParam().second);
    std::set<std::string> reports, luas;
    std::string console;
    for (const char* input : {"mesh.int", "mesh.inx"}) {
        const int status = scratch.run("echo " + std::string(input) + " | \"$0\"", console);
        reports.insert(scratch.read("mesh.out"));
        if (status == 0) luas.insert(scratch.read("mesh_intMesh.lua"));
    }
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_EQ(luas.size(), GetParam().second_status == 0 ? 2u : 1u);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(scratch.run("echo mesh.int | \"$0\" > first.txt & first=$!; echo mesh.inx | \"$0\" > second.txt; "
                              "second=$?; wait $first; echo $? $second",
                              console),
                  0);
        EXPECT_EQ(console, "0 " + std::to_string(GetParam().second_status) + "\n") << "round " << round;
        EXPECT_EQ(reports.count(scratch.read("mesh.out")), 1u) << "round " << round;
        EXPECT_EQ(luas.count(scratch.read("mesh_intMesh.lua")), 1u) << "round " << round;
        EXPECT_EQ(scratch.temporary_files(), std::vector<std::string>()) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SeamgenTwoRuns,
                         testing::Values(Pair{"BothSucceed", line_pairs(2999), 0},
                                         Pair{"TheSecondHasAFaceWithoutPartner", line_pairs(3000, true), 3}),
                         [](const testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

struct WriteLimit {
    const char* name;
    // Runs "$0" (SEAMGEN) on disk/mesh.int under the limit and leaves what disk/ holds afterwards
    // in seen/; exits with 77 when the limit cannot be set up here. SIZE, where it stands, is
    // replaced by the size of a small file system, in kilobytes.
    std::string script;
    const char* reason;
    bool report_refused;  // the limit is below the report's size too
};

void PrintTo(const WriteLimit& c, std::ostream* out) { *out << c.name; }

class SeamgenWriteLimit : public testing::TestWithParam<WriteLimit> {};

// The Lua file is far larger than the report, so that its write is refused first. A file whose
// write is refused keeps its earlier content, and no temporary file stays.
TEST_P(SeamgenWriteLimit, SaysWhyAndKeepsTheEarlierLuaFile) {
    const Scratch scratch;
    const std::string mesh = line_pairs(3000);
    const std::string earlier = "-- an earlier run's groups\nreturn {}\n";
    const std::string earlier_report = "an earlier report\n";
    fs::create_directories(scratch.path("disk"));
    fs::create_directories(scratch.path("seen"));
    scratch.write("mesh.int", mesh);
    scratch.write("mesh_intMesh.lua", earlier);
    scratch.write("mesh.out", earlier_report);
    // Whole pages for the input, the earlier Lua file and the report, and two more.
    const std::size_t size = (mesh.size() / 4096 + 5) * 4;
    std::string script = GetParam().script;
    const std::size_t at = script.find("SIZE");
    if (at != std::string::npos) script.replace(at, 4, std::to_string(size));
    std::string console;
    const int status = scratch.run(script, console);
    if (status == 77) GTEST_SKIP() << "cannot set up the limit here: " << console;
    EXPECT_EQ(status, 4) << console;
    const std::string lua_error = std::string(" error writing file disk/mesh_intMesh.lua: ") + GetParam().reason;
    const std::string report_error = std::string(" error writing file disk/mesh.out: ") + GetParam().reason;
    EXPECT_EQ(scratch.read("seen/mesh_intMesh.lua"), earlier);
    if (GetParam().report_refused) {
        EXPECT_NE(console.find(lua_error + "\n" + report_error + "\n"), std::string::npos) << console;
        EXPECT_EQ(scratch.read("seen/mesh.out"), earlier_report);
    } else {
        EXPECT_EQ(last_line(console), lua_error);
        EXPECT_EQ(scratch.read("seen/mesh.out").substr(0, 5), "-----");
    }
    EXPECT_EQ(scratch.temporary_files("seen"), std::vector<std::string>());
}

const std::string copy_in = "cp mesh.int mesh_intMesh.lua mesh.out disk/ && ";
const std::string run = "echo disk/mesh.int | \"$0\"";
const std::string copy_out = "status=$?; cp -a disk/. seen/ 2>/dev/null; exit $status";

// SEAMGEN alone runs under the limit of blocks, with the signal of a write beyond it as it comes;
// its console passes through a pipe, which the limit does not cut.
std::string under_file_size_limit(int blocks) {
    return copy_in + "{ (ulimit -f " + std::to_string(blocks) + " || exit 77; " + run +
           "); echo $? > status.txt; } | cat\n(exit $(cat status.txt)); " + copy_out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SeamgenWriteLimit,
    testing::Values(
        // The file size limit makes a write short, then failing, as a full disk does.
        WriteLimit{"FileSizeLimit", under_file_size_limit(16), "File too large", false},
        WriteLimit{"FileSizeLimitBelowTheReport", under_file_size_limit(1), "File too large", true},
        // A small file system of its own, mounted where no other process sees it (as root).
        WriteLimit{"FullDisk",
                   "unshare -m sh -c 'mount -t tmpfs -o size=SIZEk tmpfs disk || exit 77\n" + copy_in + run + "\n" +
                       copy_out + "' \"$0\"\nstatus=$?; [ -e seen/mesh.int ] || exit 77; exit $status",
                   "No space left on device", false}),
    [](const testing::TestParamInfo<WriteLimit>& info) { return std::string(info.param.name); });

}  // namespace
