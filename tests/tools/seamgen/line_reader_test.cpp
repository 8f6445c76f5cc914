// Lines of the input file: the three line ends alike, and a bound on a line's length.
#include "line_reader.h"
#include "memory_run.h"
#include "value_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace seamgen {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string with_line_ends(const std::string& text, const std::string& end) {
    std::string converted;
    for (char c : text) converted += c == '\n' ? end : std::string(1, c);
    return converted;
}

class LineEnds : public testing::TestWithParam<const char*> {};

// A case written with CR or CR LF line ends runs as it does with LF: same
// console, status, report and Lua file, line numbers included.
TEST_P(LineEnds, GiveTheRunOfLineFeeds) {
    const fs::path source = fs::path(SEAMGEN_CASES_DIR) / GetParam();
    const std::string text = read_file(source / "input" / "mesh.int");
    ASSERT_EQ(text.find('\r'), std::string::npos);
    for (const std::string end : {"\r", "\r\n"}) {
        MemoryRun run = run_in_memory(with_line_ends(text, end));
        EXPECT_EQ(std::to_string(run.status) + "\n", read_file(source / "expected" / "status"));
        EXPECT_EQ(run.console, read_file(source / "expected" / "console.txt"));
        for (const auto& entry : fs::directory_iterator(source / "expected" / "files")) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(run.files[name], read_file(entry.path())) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEnds, testing::Values("mixed_layouts", "reading_ends_at_elements", "error_node_id"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Serves zero bytes up to a total, in chunks, and counts what it served.
class Zeros : public std::streambuf {
public:
    explicit Zeros(std::size_t total) : left_(total) {}
    std::size_t served() const { return served_; }

protected:
    int_type underflow() override {
        if (left_ == 0) return traits_type::eof();
        const std::size_t size = std::min(left_, chunk_.size());
        left_ -= size;
        served_ += size;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + size);
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::vector<char> chunk_ = std::vector<char>(std::size_t{1} << 16, '\0');
    std::size_t left_;
    std::size_t served_ = 0;
};

// A file of zeros with no line end is refused at its first line once the
// bound is passed, not read to its end.
TEST(LineLength, ALineWithoutEndIsRefusedOnceItPassesTheBound) {
    Zeros zeros(8 * longest_line);
    std::istream in(&zeros);
    ValueReader reader(in);
    const std::string where = "keyword search";
    reader.locate(where);
    try {
        reader.keyword();
        FAIL() << "the line was taken";
    } catch (const InputError& error) {
        EXPECT_EQ(error.message(), " ERROR in keyword search, line 1: the line is longer than 4194304 characters");
    }
    EXPECT_LE(zeros.served(), longest_line + (std::size_t{1} << 16));
}

}  // namespace
}  // namespace seamgen
