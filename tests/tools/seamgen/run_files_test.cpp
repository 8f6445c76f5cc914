// Output files: write failures, and outputs that would overwrite the input.
#include "disk_files.h"
#include "driver.h"
#include "memory_files.h"
#include "memory_run.h"
#include "run_context.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace seamgen {
namespace {

namespace fs = std::filesystem;

const std::string mesh_text =
    "%GENERAL_DATA\ncounts\n4 0 1 2 4 1\n%FACE_DATA\nfaces\n1 1 2 2 1 2 0 0 0 0 0 0\n2 1 2 2 4 3 0 0 0 0 0 0\n"
    "%NODES\nnodes\n1 0 0 0\n2 1 0 0\n3 0 0 0\n4 1 0 0\n%END_DAT\n";

std::string last_line(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

TEST(WriteFailure, OfTheReportOrTheLuaFileEndsWithMessageAndStatus) {
    // The Lua file is written under its temporary name and never takes its place.
    for (const std::string name : {"mesh.out", "mesh_intMesh.lua.tmp"}) {
        const MemoryRun run = run_in_memory(mesh_text, "mesh.int\n", {name});
        EXPECT_EQ(run.status, exit_output_failed) << name;
        EXPECT_EQ(last_line(run.console), " error writing file " + name.substr(0, name.find(".tmp")));
        EXPECT_EQ(run.files.count("mesh_intMesh.lua"), 0u) << name;
        EXPECT_EQ(run.files.count("mesh_intMesh.lua.tmp"), 0u) << name;
    }
    const MemoryRun run = run_in_memory(mesh_text);
    EXPECT_EQ(run.status, exit_ok);
    EXPECT_EQ(run.files.count("mesh_intMesh.lua"), 1u);
    EXPECT_EQ(run.files.count("mesh_intMesh.lua.tmp"), 0u);
}

TEST(WriteFailure, LeavesTheEarlierLuaFileAsItWas) {
    const std::string earlier = "return {}\n";
    for (const std::string name : {"mesh.out", "mesh_intMesh.lua.tmp"}) {
        MemoryFiles files;
        files.files = {{"mesh.int", mesh_text}, {"mesh_intMesh.lua", earlier}};
        files.failing_outputs = {name};
        std::istringstream in("mesh.int\n");
        std::ostringstream console;
        RunContext context(in, console, files);
        EXPECT_EQ(seamgen_main(context), exit_output_failed) << name;
        EXPECT_EQ(files.files["mesh_intMesh.lua"], earlier) << name;
        EXPECT_EQ(files.files.count("mesh_intMesh.lua.tmp"), 0u) << name;
    }
}

TEST(Prompt, EndOfInputIsAnEmptyNameAndWritesNoReport) {
    const MemoryRun run = run_in_memory(mesh_text, "");
    EXPECT_EQ(run.status, exit_input_not_opened);
    EXPECT_EQ(run.files.size(), 1u);
}

// A scratch folder on disk with a good input file in it.
class DiskRun : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("seamgen_disk_" + std::to_string(::getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "a.int") << mesh_text;
    }
    void TearDown() override { fs::remove_all(folder_); }

    int run(const std::string& typed) {
        DiskFiles files;
        std::istringstream in(typed);
        RunContext context(in, console_, files);
        return seamgen_main(context);
    }

    std::string input_content() const {
        std::ifstream in(folder_ / "a.int");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
    std::ostringstream console_;
};

TEST_F(DiskRun, WritesBothFiles) {
    EXPECT_EQ(run((folder_ / "a.int").string() + "\n"), exit_ok);
    EXPECT_TRUE(fs::exists(folder_ / "a.out"));
    EXPECT_TRUE(fs::exists(folder_ / "a_intMesh.lua"));
}

TEST_F(DiskRun, RefusesAReportLinkedToTheInput) {
    fs::create_symlink(folder_ / "a.int", folder_ / "a.out");
    EXPECT_EQ(run((folder_ / "a.int").string() + "\n"), exit_output_failed);
    EXPECT_EQ(input_content(), mesh_text);
    EXPECT_EQ(last_line(console_.str()),
              " error: output file " + (folder_ / "a.out").string() + " would overwrite the input file, rename the input file");
}

TEST_F(DiskRun, RefusesALuaFileLinkedToTheInput) {
    fs::create_hard_link(folder_ / "a.int", folder_ / "a_intMesh.lua");
    EXPECT_EQ(run((folder_ / "a.int").string() + "\n"), exit_output_failed);
    EXPECT_EQ(input_content(), mesh_text);
}

TEST_F(DiskRun, NameWithNulByteOpensNothing) {
    // The bytes before the NUL name the good input, which must stay untouched.
    EXPECT_EQ(run((folder_ / "a.int").string() + std::string(1, '\0') + "abcd\n"), exit_input_not_opened);
    EXPECT_EQ(input_content(), mesh_text);
    EXPECT_FALSE(fs::exists(folder_ / "a.out"));
}

}  // namespace
}  // namespace seamgen
