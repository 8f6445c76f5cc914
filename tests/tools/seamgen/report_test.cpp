// Fixed-width numbers and the banner.
#include "report.h"

#include <gtest/gtest.h>

namespace seamgen {
namespace {

// fixed is the expected fixed_width text, which fills the whole width with asterisks when the
// number needs more characters. padded is the expected padded text, which grows past the width
// instead.
struct WidthCase {
    std::int64_t value;
    int width;
    const char* fixed;
    const char* padded;
};

TEST(Report, FixedWidthNumbers) {
    // Minus signs count toward the width, so -1234 fits in 5 while -12345 needs 6.
    const WidthCase cases[] = {
        {2, 5, "    2", "    2"},
        {12345, 5, "12345", "12345"},
        {123456, 5, "*****", "123456"},
        {-1234, 5, "-1234", "-1234"},
        {-12345, 5, "*****", "-12345"},
        {0, 3, "  0", "  0"},
        {-1234567, 8, "-1234567", "-1234567"},
        {123456789, 8, "********", "123456789"},
    };
    for (const WidthCase& c : cases) {
        EXPECT_EQ(fixed_width(c.value, c.width), c.fixed) << c.value;
        EXPECT_EQ(padded(c.value, c.width), c.padded) << c.value;
    }
}

TEST(Report, BannerHasSevenFramedLinesOf79Characters) {
    const auto& lines = banner();
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 79u) << line;
    EXPECT_EQ(lines[0], std::string(79, '-'));
    EXPECT_EQ(lines[1], "|" + std::string(77, ' ') + "|");
    // SEAMGEN is centred: 1 + 35 + 7 + 35 + 1 gives the 79 characters.
    EXPECT_EQ(lines[3], "|" + std::string(35, ' ') + "SEAMGEN" + std::string(35, ' ') + "|");
    EXPECT_EQ(lines[4].substr(0, 17), "|" + std::string(16, ' '));
    EXPECT_EQ(lines[4].substr(17, 46), "Code for creation of interface elements in GID");
    EXPECT_EQ(lines[5], lines[1]);
    EXPECT_EQ(lines[6], lines[0]);
}

TEST(Report, SameNodesWarningLine) {
    // Numbers in the warning are right-aligned in fixed fields, as the runs of spaces before 12, 1
    // and 2 show.
    EXPECT_EQ(same_nodes_warning(12, 1, 2, 1),
              " Warning at interface element:     12. Nodes of faces     1 and     2 are the same in material:   1");
    EXPECT_EQ(generated_count_line(2), " Interface elements generated:     2");
}

}  // namespace
}  // namespace seamgen
