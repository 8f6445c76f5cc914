// A run under a decimal-comma locale gives the same console and files as under "C".
#include "memory_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

namespace seamgen {
namespace {

namespace fs = std::filesystem;

const char* const comma_locale = "de_DE.UTF-8";

// Makes the locale available to setlocale: installed, or generated into a
// private folder that LOCPATH names. False when neither works.
bool provide_comma_locale(const fs::path& folder) {
    if (std::setlocale(LC_ALL, comma_locale) != nullptr) return true;
    fs::create_directories(folder);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder / comma_locale).string() + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !fs::exists(folder / comma_locale / "LC_NUMERIC")) return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, comma_locale) != nullptr;
}

// Reals with decimal points and exponents, one below the range of a double,
// and numbers of four and more digits in the report and the Lua file.
std::string mesh_with_reals() {
    std::string text = "%GENERAL_DATA\ncounts\n1006 12345 1 3 4 2\n%FACE_DATA\nfaces\n"
                       "1 1 2 2 1001 1002 0 0 0 0 0 0\n2 1 2 2 1002 1001 0 0 0 0 0 0\n"
                       "3 1 2 2 1003 1004 0 0 0 0 0 0\n4 1 2 2 1005 1006 0 0 0 0 0 0\n%NODES\nnodes\n";
    for (int node = 1; node <= 1000; ++node) text += std::to_string(node) + " 0 0 0\n";
    // Faces 3 and 4 pair only when 1.5e-400 reads as 0.
    text += "1001 0.5 1.5 -2.25E+3\n1002 1234.5 0.0 7.0\n1003 0.25 0.125 0.0\n1004 -0.5 0.0 3.75\n"
            "1005 -0.5 1.5e-400 3.75\n1006 0.25 0.125 0.0\n%END_DAT\n";
    return text;
}

class CommaLocale : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("seamgen_locale_" + std::to_string(::getpid()));
        if (!provide_comma_locale(folder_))
            GTEST_SKIP() << comma_locale << " is neither installed nor made by localedef (package locales)";
        std::setlocale(LC_ALL, "C");
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
        fs::remove_all(folder_);
    }

    fs::path folder_;
};

TEST_F(CommaLocale, RunGivesTheBytesOfTheCLocale) {
    const std::string mesh = mesh_with_reals();
    const MemoryRun plain = run_in_memory(mesh);
    ASSERT_EQ(plain.status, 0) << plain.console;
    ASSERT_EQ(plain.files.count("mesh_intMesh.lua"), 1u);

    ASSERT_NE(std::setlocale(LC_ALL, comma_locale), nullptr);
    std::locale::global(std::locale(comma_locale));
    const MemoryRun comma = run_in_memory(mesh);
    EXPECT_EQ(comma.status, plain.status);
    EXPECT_EQ(comma.console, plain.console);
    EXPECT_EQ(comma.files, plain.files);
}

}  // namespace
}  // namespace seamgen
