// Output files: write failures, and outputs that would overwrite the input.
#include "descriptor_stream.h"
#include "disk_files.h"
#include "driver.h"
#include "memory_files.h"
#include "memory_run.h"
#include "run_context.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace seamgen {
namespace {

namespace fs = std::filesystem;

// One pair of line faces over four nodes, with material count 1 and face pair count 1. It reads
// without error, so any refusal in these tests comes from the outputs.
const std::string mesh_text =
    "%GENERAL_DATA\ncounts\n4 0 1 2 4 1\n%FACE_DATA\nfaces\n1 1 2 2 1 2 0 0 0 0 0 0\n2 1 2 2 4 3 0 0 0 0 0 0\n"
    "%NODES\nnodes\n1 0 0 0\n2 1 0 0\n3 0 0 0\n4 1 0 0\n%END_DAT\n";

// Returns the last non-empty line without its newline. For "a\nb\n\n", end is 2 and the newline
// before it is at 1, so the result is "b". With no earlier newline, npos + 1 wraps to 0 and the
// whole first line is returned.
std::string last_line(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

// A failed write leaves the earlier file of that name as it was, and no temporary file.
TEST(WriteFailure, OfTheReportOrTheLuaFileSaysWhyAndKeepsTheEarlierFiles) {
    const std::string earlier_lua = "return {}\n";
    const std::string earlier_report = "an earlier report\n";
    // Each pass fails one output through failing_outputs, once the report and once the Lua file,
    // with earlier copies of both in place.
    for (const std::string name : {"mesh.out", "mesh_intMesh.lua"}) {
        MemoryFiles files;
        files.files = {{"mesh.int", mesh_text}, {"mesh_intMesh.lua", earlier_lua}, {"mesh.out", earlier_report}};
        files.failing_outputs = {name};
        std::istringstream in("mesh.int\n");
        std::ostringstream console;
        RunContext context(in, console, files);
        EXPECT_EQ(seamgen_main(context), exit_output_failed) << name;
        EXPECT_EQ(last_line(console.str()), " error writing file " + name + ": No space left on device");
        // The Lua file keeps its earlier text in both passes, whether its own write failed or the
        // report's did.
        EXPECT_EQ(files.files["mesh_intMesh.lua"], earlier_lua) << name;
        if (name == "mesh.out") {
            EXPECT_EQ(files.files["mesh.out"], earlier_report);
        }
        // Three entries are the input and the two earlier outputs, so no temporary name is left
        // behind.
        EXPECT_EQ(files.files.size(), 3u) << name;
    }
    // A run with no failure, for comparison, also ends with three files: input, report and Lua
    // file.
    const MemoryRun run = run_in_memory(mesh_text);
    EXPECT_EQ(run.status, exit_ok);
    EXPECT_EQ(run.files.count("mesh_intMesh.lua"), 1u);
    EXPECT_EQ(run.files.size(), 3u);
}

TEST(Prompt, EndOfInputIsAnEmptyNameAndWritesNoReport) {
    // Empty typed input gives an empty name, which opens nothing. The input stays the only file.
    const MemoryRun run = run_in_memory(mesh_text, "");
    EXPECT_EQ(run.status, exit_input_not_opened);
    EXPECT_EQ(run.files.size(), 1u);
}

// A scratch folder on disk with a good input file in it.
class DiskRun : public testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test name, so tests and concurrent test
        // processes get separate folders. A folder left by an earlier run is removed first.
        folder_ = fs::temp_directory_path() / ("seamgen_disk_" + std::to_string(::getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "a.int") << mesh_text;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Each call reads a fresh stream of the typed text but writes to the shared console_, so
    // last_line gives the final line of the newest run.
    int run(const std::string& typed, DiskFiles files = DiskFiles()) {
        std::istringstream in(typed);
        RunContext context(in, console_, files);
        return seamgen_main(context);
    }

    std::string input_content() const { return content("a.int"); }

    std::string content(const std::string& name) const {
        std::ifstream in(folder_ / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // What a folder entry is, without following it.
    std::string describe(const std::string& name) const {
        const fs::path path = folder_ / name;
        const fs::file_status status = fs::symlink_status(path);
        // symlink_status does not follow the link, so a dangling link is still described as a link
        // and not as missing.
        if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
        if (fs::is_regular_file(status)) return "file " + content(name);
        return fs::is_directory(status) ? "folder" : fs::exists(status) ? "other" : "missing";
    }

    // Names in the folder that end in .tmp.
    std::vector<std::string> temporary_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
        return names;
    }

    std::string typed_input() const { return (folder_ / "a.int").string() + "\n"; }

    fs::path folder_;
    std::ostringstream console_;
};

TEST_F(DiskRun, WritesBothFiles) {
    EXPECT_EQ(run((folder_ / "a.int").string() + "\n"), exit_ok);
    EXPECT_TRUE(fs::exists(folder_ / "a.out"));
    EXPECT_TRUE(fs::exists(folder_ / "a_intMesh.lua"));
}

TEST_F(DiskRun, RefusesAReportLinkedToTheInput) {
    // a.out is a symbolic link to the input, so writing the report through it would replace the
    // input's content.
    fs::create_symlink(folder_ / "a.int", folder_ / "a.out");
    EXPECT_EQ(run((folder_ / "a.int").string() + "\n"), exit_output_failed);
    EXPECT_EQ(input_content(), mesh_text);
    EXPECT_EQ(last_line(console_.str()),
              " error: output file " + (folder_ / "a.out").string() + " would overwrite the input file, rename the input file");
}

// The refusal of the Lua file's name replaces an earlier report, as an input fault does.
TEST_F(DiskRun, RefusesALuaFileLinkedToTheInput) {
    std::ofstream(folder_ / "a.out") << "an earlier report\n";
    // The hard link makes a_intMesh.lua and a.int two names of one file, with no symbolic link
    // involved.
    fs::create_hard_link(folder_ / "a.int", folder_ / "a_intMesh.lua");
    EXPECT_EQ(run((folder_ / "a.int").string() + "\n"), exit_output_failed);
    EXPECT_EQ(input_content(), mesh_text);
    const std::string refusal = " error: output file " + (folder_ / "a_intMesh.lua").string() +
                                " would overwrite the input file, rename the input file";
    EXPECT_EQ(last_line(console_.str()), refusal);
    EXPECT_EQ(content("a.out"), refusal + "\n");
}

TEST_F(DiskRun, RefusesToRemoveALuaFileLinkedToTheInput) {
    // With a face pair count of 0 the run writes no Lua file, so it would remove the existing Lua
    // name. Here that name links to the input and must stay as it was.
    std::ofstream(folder_ / "a.int") << "%GENERAL_DATA\ncounts\n4 0 1 2 4 0\n%FACE_DATA\nfaces\n%END_DAT\n";
    std::ofstream(folder_ / "a.out") << "an earlier report\n";
    fs::create_symlink(folder_ / "a.int", folder_ / "a_intMesh.lua");
    EXPECT_EQ(run(typed_input()), exit_output_failed);
    EXPECT_EQ(describe("a_intMesh.lua"), "link to " + (folder_ / "a.int").string());
    const std::string refusal = " error: output file " + (folder_ / "a_intMesh.lua").string() +
                                " would overwrite the input file, rename the input file";
    EXPECT_EQ(last_line(console_.str()), refusal);
    EXPECT_EQ(content("a.out"), refusal + "\n");
}

TEST_F(DiskRun, NameWithNulByteOpensNothing) {
    // The bytes before the NUL name the good input, which must stay untouched.
    EXPECT_EQ(run((folder_ / "a.int").string() + std::string(1, '\0') + "abcd\n"), exit_input_not_opened);
    EXPECT_EQ(input_content(), mesh_text);
    // No report is written either.
    EXPECT_FALSE(fs::exists(folder_ / "a.out"));
}

struct Plant {
    const char* name;
    // make plants something at the given path. The folder is passed so that links can point at
    // files in it.
    std::function<void(const fs::path& folder, const fs::path& at)> make;
};

void PrintTo(const Plant& p, std::ostream* out) { *out << p.name; }

class DiskLeftover : public DiskRun, public testing::WithParamInterface<Plant> {};

// A leftover at the first temporary name of each output: the run takes the next name, and the
// leftover and the file it may point to stay as they were.
TEST_P(DiskLeftover, AtATemporaryNameIsNeverOpened) {
    std::ofstream(folder_ / "victim.txt") << "victim bytes";
    // Both leftovers carry AAAAAA, the first suffix the suffix source returns.
    const std::vector<std::string> leftovers = {"a.out.AAAAAA.tmp", "a_intMesh.lua.AAAAAA.tmp"};
    for (const std::string& name : leftovers) GetParam().make(folder_, folder_ / name);
    std::vector<std::string> before;
    for (const std::string& name : leftovers) before.push_back(describe(name));

    bool second = false;
    // The lambda flips second on each call, so the calls return AAAAAA, BBBBBB, AAAAAA, BBBBBB in
    // turn, and the run must still succeed past the leftovers.
    EXPECT_EQ(run(typed_input(), DiskFiles([&second] { return (second = !second) ? "AAAAAA" : "BBBBBB"; })), exit_ok)
        << console_.str();
    for (std::size_t i = 0; i < leftovers.size(); ++i) EXPECT_EQ(describe(leftovers[i]), before[i]);
    EXPECT_EQ(content("victim.txt"), "victim bytes");
    // If the dangling link had been followed on open, missing.txt would now exist.
    EXPECT_FALSE(fs::exists(folder_ / "missing.txt"));
    // The 29 characters are a newline, "local ", the 19-character table name and " = ".
    EXPECT_EQ(content("a_intMesh.lua").substr(0, 29), "\nlocal mesh_IMAT1_elements = ");
    EXPECT_EQ(content("a.out").substr(0, 5), "-----");
    // Only the two leftovers end in .tmp, so the run's own temporary names are gone.
    EXPECT_EQ(temporary_files().size(), leftovers.size());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DiskLeftover,
    testing::Values(Plant{"LinkToAFile", [](const fs::path& folder, const fs::path& at) { fs::create_symlink(folder / "victim.txt", at); }},
                    Plant{"DanglingLink", [](const fs::path& folder, const fs::path& at) { fs::create_symlink(folder / "missing.txt", at); }},
                    Plant{"File", [](const fs::path&, const fs::path& at) { std::ofstream(at) << "leftover"; }},
                    Plant{"Folder", [](const fs::path&, const fs::path& at) { fs::create_directory(at); }}),
    [](const testing::TestParamInfo<Plant>& info) { return std::string(info.param.name); });

struct NotAFile {
    const char* name;
    const char* output;
    std::function<void(const fs::path& at)> make;
    const char* reason;
};

void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

class DiskOutputNotAFile : public DiskRun, public testing::WithParamInterface<NotAFile> {};

// A refused Lua file's name is told in the report too, which replaces an earlier one.
TEST_P(DiskOutputNotAFile, IsRefusedAndStays) {
    const NotAFile& c = GetParam();
    // Any output other than a.out is the Lua file, which gets an earlier report beside it so the
    // replacement can be checked.
    const bool lua = std::string(c.output) != "a.out";
    if (lua) std::ofstream(folder_ / "a.out") << "an earlier report\n";
    c.make(folder_ / c.output);
    // The description is taken before the run, so the check can show the planted entry unchanged.
    const std::string before = describe(c.output);
    EXPECT_EQ(run(typed_input()), exit_output_failed);
    const std::string refusal = " error creating file " + (folder_ / c.output).string() + ": " + c.reason;
    EXPECT_EQ(last_line(console_.str()), refusal);
    EXPECT_EQ(describe(c.output), before);
    if (lua) {
        EXPECT_EQ(content("a.out"), refusal + "\n");
    }
    // The refusal leaves no .tmp name in the folder.
    EXPECT_EQ(temporary_files(), std::vector<std::string>());
}

const auto make_folder = [](const fs::path& at) { fs::create_directory(at); };
// The FIFO is created with read and write for the owner only.
const auto make_fifo = [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); };

INSTANTIATE_TEST_SUITE_P(
    Kinds, DiskOutputNotAFile,
    testing::Values(NotAFile{"ReportFolder", "a.out", make_folder, "it is a directory"},
                    NotAFile{"ReportFifo", "a.out", make_fifo, "it is not a regular file"},
                    NotAFile{"LuaFolder", "a_intMesh.lua", make_folder, "it is a directory"},
                    NotAFile{"LuaFifo", "a_intMesh.lua", make_fifo, "it is not a regular file"}),
    [](const testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

TEST(DescriptorStream, AFullDeviceGivesTheSystemsReason) {
    // /dev/full opens normally but fails every write for lack of space, so the stream's failure
    // comes from the system.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full here";
    DescriptorStream out(full);
    // 1 << 17 is 131072 bytes. finish must report the failure and put the system's error text in
    // reason.
    out << std::string(1 << 17, 'x');
    std::string reason;
    EXPECT_FALSE(out.finish(reason));
    EXPECT_EQ(reason, "No space left on device");
}

}  // namespace
}  // namespace seamgen
