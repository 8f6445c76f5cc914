// Runs seamgen on every case folder and compares console, exit status and files byte for byte.
//
// A case folder holds input/ (copied into a fresh working directory), stdin
// (the typed name) and expected/: console.txt, status, files/ (every file the
// run leaves besides its unchanged inputs), removed (the inputs the run
// removes, one a line, when there are any) and groups.txt (what the Lua file
// returns).
// SEAMGEN_UPDATE_GOLDEN=1 rewrites expected/ from the run, for review.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using FileMap = std::map<std::string, std::string>;

// Each subfolder is one case, and its name is used as the test name.
const fs::path cases_dir = SEAMGEN_CASES_DIR;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& content) {
    // Parent folders are created first so that nested expected files can be written.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Regular files under a folder, by relative path.
FileMap files_under(const fs::path& root) {
    FileMap files;
    // A missing folder reads as no files, so a case without input/ or expected/files compares
    // against empty.
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = read_file(entry.path());
    return files;
}

std::string quoted(const fs::path& path) {
    std::string text = "'";
    // Wraps the path in single quotes for the shell; an embedded quote becomes quote,
    // backslash-quote, quote, which closes, escapes and reopens the quoted text.
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// Runs a shell command; its exit status.
int run(const std::string& command) {
    const int result = std::system(command.c_str());
    // Gives -1 when the shell did not exit normally, for example when it was killed by a signal.
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cases_dir))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    // Sorted so the list of tests does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesExpectedBytes) {
    const fs::path source = cases_dir / GetParam();
    // The process id and case name keep concurrent test processes and cases in separate folders.
    const fs::path scratch = fs::temp_directory_path() / ("seamgen_golden_" + std::to_string(::getpid()) + "_" + GetParam());
    const fs::path work = scratch / "run";
    // Clears anything left by an earlier failed run, since a failing run keeps its folder.
    fs::remove_all(scratch);
    fs::create_directories(work);
    if (fs::exists(source / "input")) fs::copy(source / "input", work, fs::copy_options::recursive);

    // stdout and stderr go to one file, so their interleaving is compared as well.
    const int status = run("cd " + quoted(work) + " && " + quoted(SEAMGEN_EXE) + " < " + quoted(source / "stdin") +
                           " > " + quoted(scratch / "console.txt") + " 2>&1");
    const std::string console = read_file(scratch / "console.txt");

    const FileMap inputs = files_under(source / "input");
    FileMap outputs = files_under(work);
    std::string removed;
    // Unchanged inputs drop out of the outputs, changed inputs stay as outputs, and inputs that
    // are gone are listed as removed.
    for (const auto& [name, content] : inputs) {
        const auto output = outputs.find(name);
        if (output == outputs.end())
            removed += name + "\n";
        else if (output->second == content)
            outputs.erase(output);
    }

    FileMap groups;
    for (const auto& [name, content] : outputs) {
        // Only files ending in _intMesh.lua are loaded and dumped through the Lua group script.
        if (name.size() < 12 || name.compare(name.size() - 12, 12, "_intMesh.lua") != 0) continue;
        const fs::path dump = scratch / "groups.txt";
        EXPECT_EQ(run(quoted(LUA_EXE) + " " + quoted(DUMP_GROUPS_LUA) + " " + quoted(work / name) + " > " +
                      quoted(dump) + " 2>&1"),
                  0)
            << name << " does not load in Lua:\n" << read_file(dump);
        groups[name] = read_file(dump);
    }

    const fs::path expected = source / "expected";
    if (std::getenv("SEAMGEN_UPDATE_GOLDEN") != nullptr) {
        fs::remove_all(expected);
        write_file(expected / "console.txt", console);
        write_file(expected / "status", std::to_string(status) + "\n");
        if (!removed.empty()) write_file(expected / "removed", removed);
        for (const auto& [name, content] : outputs) write_file(expected / "files" / name, content);
        // Every Lua file writes the same groups.txt, so with several files the last name in map
        // order wins.
        for (const auto& [name, content] : groups) write_file(expected / "groups.txt", content);
    } else {
        EXPECT_EQ(std::to_string(status) + "\n", read_file(expected / "status"));
        EXPECT_EQ(console, read_file(expected / "console.txt"));
        EXPECT_EQ(outputs, files_under(expected / "files"));
        // Reading a missing removed file gives an empty string, which matches a run that removed
        // nothing.
        EXPECT_EQ(removed, read_file(expected / "removed"));
        for (const auto& [name, content] : groups) EXPECT_EQ(content, read_file(expected / "groups.txt")) << name;
    }
    // On failure the scratch folder stays, so the run can be inspected.
    if (!HasFailure()) fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
