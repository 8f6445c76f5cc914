// Reading of the mesh file: value notation, section order, where the reading ends, and every refusal.
#include "line_reader.h"
#include "memory_run.h"
#include "run_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>

namespace seamgen {
namespace {

// As the refusal messages show, the count line after this holds node count, element count,
// material count, model dimension, nodes per element and face pair count.
const std::string general = "%GENERAL_DATA\ncounts\n";
// Each face record holds a number, a material, a node count, a corner count and eight node slots.
// One face pair needs two records.
const std::string line_faces = "%FACE_DATA\nfaces\n1 1 2 2 1 2 0 0 0 0 0 0\n2 1 2 2 4 3 0 0 0 0 0 0\n";
// nodes.substr(21) drops the keyword line (7 characters), the title line (6) and node 1's record
// (8), which leaves records 2 to 4.
const std::string nodes = "%NODES\nnodes\n1 0 0 0\n2 1 0 0\n3 0 0 0\n4 1 0 0\n";
const std::string header = general + "4 0 1 2 4 1\n" + line_faces;

struct ReadCase {
    const char* name;
    std::string text;
    std::string error;  // the report line; empty when the reading succeeds
};

// Later tests reach entries by index: read_cases[2] for the notation values and read_cases[4] for
// the empty face section. A case inserted ahead of them changes what those tests read. Line
// numbers in the reports count from 1 across the whole text. In ElementNumbersBeyondInt,
// 2147483000 elements plus 1000 pairs pass 2147483647. In ControlByteShownAsQuestionMark the
// literal is split after \x7f, because a hex escape would otherwise take in the b.
const ReadCase read_cases[] = {
    {"CountsAcrossLinesAndCommas",
     "%GENERAL_DATA extra words\ncounts\n4,0,1\n\n2, 4 ,1 ignored rest\n%nodes is no keyword\n7 8 9\n" + line_faces +
         nodes + "%END_DAT\n",
     ""},
    {"FaceRecordOverTwoLines",
     general + "4 0 1 2 4 1\n%FACE_DATA\nfaces\n1 1 2 2\n1 2 0 0 0 0 0 0\n2 1 2 2 4 3 0 0 0 0 0 0\n" + nodes +
         "%END_DAT\n",
     ""},
    {"SignedAndExponentValues", header + "%NODES\nnodes\n+1 0 0 0\n2 1.0E+00 +0.0 -0.0\n3 0 0 0\n4 1e0 0 0\n%END_DAT\n",
     ""},
    {"BlocksEndTheReadingWhenTheyCompleteTheCount",
     general + "4 15 1 2 4 1\n" + line_faces + nodes + "%ELEMENTS\n10 0\nx\n1 1 1 1\n2 1 1 1\n3 1 1 1\n4 1 1 1\n5 1 1 1\n6 1 1 1\n7 1 1 1\n8 1 1 1\n9 1 1 1\n10 1 1 1\n"
         "%ELEMENTS\n5 0\nx\n11 1 1 1\n12 1 1 1\n13 1 1 1\n14 1 1 1\n15 1 1 1\nnot read: no %END_DAT\n",
     ""},
    {"NoFacePairsEndsTheReading", general + "4 0 1 2 4 0\n%FACE_DATA\nfaces\n%NODES\ngarbage\n", ""},
    {"DExponent", header + "%NODES\nnodes\n1 1.0D+00 0 0\n", " ERROR in %NODES record 1, line 10: value \"1.0D+00\" is not a finite number"},
    {"HexadecimalReal", header + "%NODES\nnodes\n1 0x10 0 0\n", " ERROR in %NODES record 1, line 10: value \"0x10\" is not a finite number"},
    {"TrailingLetters", header + "%NODES\nnodes\n12abc 0 0 0\n", " ERROR in %NODES record 1, line 10: value \"12abc\" is not an integer"},
    {"RealForInteger", header + "%NODES\nnodes\n1.0 0 0 0\n", " ERROR in %NODES record 1, line 10: value \"1.0\" is not an integer"},
    {"LongValueIsCutAndCleaned", header + "%NODES\nnodes\n1 0 0 abcdefghijklmnopqrstuvwx\x01yz\n",
     " ERROR in %NODES record 1, line 10: value \"abcdefghijklmnopqrstuvwx...\" is not a finite number"},
    {"ControlByteShownAsQuestionMark", header + "%NODES\nnodes\n1 0 0 a\x7f" "b\n",
     " ERROR in %NODES record 1, line 10: value \"a?b\" is not a finite number"},
    {"EndOfFileAtSkippedLine", "%GENERAL_DATA\n", " ERROR in %GENERAL_DATA, line 1: end of file"},
    {"EndOfFileInFaceRecord", general + "4 0 1 2 4 1\n%FACE_DATA\nfaces\n1 1 2 2 1 2 0 0 0 0 0 0\n2 1 2 2 4 3 0\n",
     " ERROR in %FACE_DATA record 2, line 7: end of file"},
    {"NodeIdAboveCount", header + "%NODES\nnodes\n5 0 0 0\n", " ERROR in %NODES record 1, line 10: node id 5 is outside 1 to 4"},
    {"NegativeBlockCount", header + nodes + "%ELEMENTS\n-1 4\n", " ERROR in %ELEMENTS, line 15: element count -1 is negative"},
    {"NegativeNodesPerElement", header + nodes + "%ELEMENTS\n1 -4\n",
     " ERROR in %ELEMENTS, line 15: nodes per element -4 is negative"},
    {"NineNodes", general + "4 0 1 2 4 1\n%FACE_DATA\nf\n1 1 9 0 1 2 0 0 0 0 0 0\n",
     " ERROR in %FACE_DATA record 1, line 6: layout of 9 nodes and 0 corners is not handled"},
    {"QuadrilateralOfFourCornersAndOneMidSideNode", general + "4 0 1 2 4 1\n%FACE_DATA\nf\n1 1 5 4 1 2 3 4 1 0 0 0\n",
     " ERROR in %FACE_DATA record 1, line 6: layout of 5 nodes and 4 corners is not handled"},
    {"TriangleOfFourNodes", general + "4 0 1 2 4 1\n%FACE_DATA\nf\n1 1 4 3 1 2 3 4 0 0 0 0\n",
     " ERROR in %FACE_DATA record 1, line 6: layout of 4 nodes and 3 corners is not handled"},
    {"NegativeNodeCount", general + "-4 0 1 2 4 1\n", " ERROR in %GENERAL_DATA record 1, line 3: node count -4 is negative"},
    {"NegativeMaterialCount", general + "4 0 -1 2 4 1\n",
     " ERROR in %GENERAL_DATA record 1, line 3: material count -1 is negative"},
    {"NegativeMaxNodes", general + "4 0 1 2 -4 1\n", " ERROR in %GENERAL_DATA record 1, line 3: nodes per element -4 is negative"},
    {"ElementNumbersBeyondInt", general + "4 2147483000 1 2 4 1000\n",
     " ERROR in %GENERAL_DATA record 1, line 3: face pair count 1000 numbers faces or elements beyond 2147483647"},
    {"DimensionOne", general + "4 0 1 1 4 1\n", " ERROR in %GENERAL_DATA record 1, line 3: model dimension 1 is not 2 or 3"},
    // A 2-D model pairs line faces only.
    {"QuadrilateralIn2D", general + "8 0 1 2 8 1\n%FACE_DATA\nf\n1 1 4 4 1 2 3 4 0 0 0 0\n",
     " ERROR in %FACE_DATA record 1, line 6: layout of 4 nodes and 4 corners is no line face, which a 2-D model needs"},
    {"QuadraticTriangleIn2D", general + "8 0 1 2 8 1\n%FACE_DATA\nf\n1 1 2 2 1 2 0 0 0 0 0 0\n2 1 6 3 1 2 3 4 5 6 0 0\n",
     " ERROR in %FACE_DATA record 2, line 7: layout of 6 nodes and 3 corners is no line face, which a 2-D model needs"},
    {"NoCornersIn2D", general + "8 0 1 2 8 1\n%FACE_DATA\nf\n1 1 2 0 1 2 0 0 0 0 0 0\n",
     " ERROR in %FACE_DATA record 1, line 6: layout of 2 nodes and 0 corners is no line face, which a 2-D model needs"},
    // Every face's material is one of the counted materials.
    {"MaterialZero", general + "4 0 1 3 4 1\n%FACE_DATA\nf\n1 0 2 2 1 2 0 0 0 0 0 0\n",
     " ERROR in %FACE_DATA record 1, line 6: material 0 is outside 1 to 1"},
    {"MaterialLargest", general + "4 0 3 3 4 1\n%FACE_DATA\nf\n1 1 2 2 1 2 0 0 0 0 0 0\n2 2147483647 2 2 4 3 0 0 0 0 0 0\n",
     " ERROR in %FACE_DATA record 2, line 7: material 2147483647 is outside 1 to 3"},
    // Every node of a face has a node record when the reading ends.
    {"NoNodesBeforeTheEnd", header + "%END_DAT\n",
     " ERROR in %END_DAT, line 8: the reading ends here with no %NODES section before it"},
    {"NodesAfterTheCompletingBlock", general + "4 1 1 2 4 1\n" + line_faces + "%ELEMENTS\n1 0\nx\n1 1 1 1\n" + nodes,
     " ERROR in %ELEMENTS record 1, line 11: the reading ends here with no %NODES section before it"},
    // A node listed twice is refused, with or without the same coordinates, in one section or two.
    {"NodeRecordRepeated", header + "%NODES\nnodes\n1 0 0 0\n2 1 0 0\n3 0 0 0\n3 1 0 0\n%END_DAT\n",
     " ERROR in %NODES record 4, line 13: node 3 is listed twice, first in record 3, line 12"},
    {"NodeRecordRepeatedAlike", header + "%NODES\nnodes\n1 0 0 0\n2 1 0 0\n2 1 0 0\n4 1 0 0\n%END_DAT\n",
     " ERROR in %NODES record 3, line 12: node 2 is listed twice, first in record 2, line 11"},
    {"NodesInASecondSection", header + nodes + "%NODES\nnodes\n4 1 0 0\n3 0 0 0\n2 1 0 0\n1 0 0 0\n%END_DAT\n",
     " ERROR in %NODES record 1, line 16: node 4 is listed twice, first in record 4, line 13"},
    // An integer beyond 32 bits is named out of range; one with letters stays no integer.
    {"IntegerAboveRange", header + "%NODES\nnodes\n2147483648 0 0 0\n",
     " ERROR in %NODES record 1, line 10: value \"2147483648\" is out of range: the largest integer is 2147483647"},
    {"IntegerBelowRange", header + "%NODES\nnodes\n-99999999999999999999999 0 0 0\n",
     " ERROR in %NODES record 1, line 10: value \"-99999999999999999999999\" is out of range: the smallest integer is "
     "-2147483648"},
    {"LongIntegerWithLetters", header + "%NODES\nnodes\n99999999999x 0 0 0\n",
     " ERROR in %NODES record 1, line 10: value \"99999999999x\" is not an integer"},
    // A byte-order mark is passed over at the start of the file only.
    {"ByteOrderMark", "\xEF\xBB\xBF" + header + nodes + "%END_DAT\n", ""},
    {"ByteOrderMarkLater", header + "\xEF\xBB\xBF" + nodes + "%END_DAT\n",
     " ERROR in %END_DAT, line 14: the reading ends here with no %NODES section before it"},
    // Records short of their count meet the next keyword; more face records than counted are refused.
    {"FewerFaceRecords", general + "4 0 1 2 4 2\n" + line_faces + nodes,
     " ERROR in %FACE_DATA record 3, line 8: the face pair count 2 of %GENERAL_DATA asks for 4 records, but "
     "\"%NODES\" follows record 2"},
    {"FaceRecordShortOfValues", general + "4 0 1 2 4 1\n%FACE_DATA\nf\n1 1 2 2 1 2 0 0 0 0 0\n2 1 2 2 4 3 0 0 0 0 0 0\n" + nodes,
     " ERROR in %FACE_DATA record 2, line 8: the face pair count 1 of %GENERAL_DATA asks for 2 records, but "
     "\"%NODES\" follows record 1"},
    {"FewerNodeRecords", general + "5 0 1 2 4 1\n" + line_faces + nodes + "%END_DAT\n",
     " ERROR in %NODES record 5, line 14: the node count 5 of %GENERAL_DATA asks for 5 records, but "
     "\"%END_DAT\" follows record 4"},
    {"FewerBlockRecords", general + "4 3 1 2 4 1\n" + line_faces + nodes + "%ELEMENTS\n3 0\nx\n1 1 1 1\n2 1 1 1\n%END_DAT\n",
     " ERROR in %ELEMENTS record 3, line 19: the element count 3 of the block asks for 3 records, but "
     "\"%END_DAT\" follows record 2"},
    {"MoreFaceRecords", general + "4 0 1 2 4 1\n" + line_faces + "\n3 1 2 2 1 2 0 0 0 0 0 0\n" + nodes,
     " ERROR in %FACE_DATA record 3, line 9: the face pair count 1 of %GENERAL_DATA asks for 2 records, but more follow"},
    {"FaceRecordsWithoutPairs", general + "4 0 1 2 4 0\n" + line_faces,
     " ERROR in %FACE_DATA record 1, line 6: the face pair count 0 of %GENERAL_DATA asks for 0 records, but more follow"},
    // A line is read up to longest_line characters; one more is refused as that line's fault.
    {"LineOfTheLongestLength", header + "%NODES\nnodes\n1 0 0 0" + std::string(longest_line - 7, ' ') + "\n" +
                                   nodes.substr(21) + "%END_DAT\n",
     ""},
    {"LineBeyondTheLongestLength", header + "%NODES\nnodes\n1 " + std::string(longest_line - 1, '0') + "\n",
     " ERROR in %NODES record 1, line 10: the line is longer than 4194304 characters"},
    {"TooLargeReal", header + "%NODES\nnodes\n1 1e400 0 0\n", " ERROR in %NODES record 1, line 10: value \"1e400\" is not a finite number"},
};

// gtest prints a parameter through this overload, so a failing case shows its name instead of the
// bytes of its text.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadCaseTest : public testing::TestWithParam<ReadCase> {};

// Each case expects exactly one outcome. Success means exit_ok and an empty report. A refusal
// means exit_bad_input and the error line followed by one newline.
TEST_P(ReadCaseTest, ReadsOrRefusesWithOneLine) {
    const ReadCase& c = GetParam();
    const MemoryReading reading = read_in_memory(c.text);
    if (c.error.empty()) {
        EXPECT_EQ(reading.status, exit_ok);
        EXPECT_EQ(reading.report, "");
    } else {
        EXPECT_EQ(reading.status, exit_bad_input);
        EXPECT_EQ(reading.report, c.error + "\n");
    }
}

// Test names come from the name field, so every name must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReadCaseTest, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Reader, KeepsValuesAcrossLinesAndNotations) {
    // Node 2's record is 1.0E+00 +0.0 -0.0, so x is 1.0 and z keeps its minus sign. The second
    // face record lists node 4 first.
    const MemoryReading reading = read_in_memory(read_cases[2].text);
    ASSERT_EQ(reading.status, exit_ok);
    EXPECT_EQ(reading.mesh.coordinates.at(2).x, 1.0);
    EXPECT_TRUE(std::signbit(reading.mesh.coordinates.at(2).z));
    ASSERT_EQ(reading.mesh.faces.size(), 2u);
    EXPECT_EQ(reading.mesh.faces[1].node_ids[0], 4);
    // The face pair count of this case is 1, so a Lua file is opened.
    EXPECT_TRUE(reading.lua_created);
}

TEST(Reader, RaisesMaxElementNodesToTwiceTheLargestFace) {
    const std::string triangles =
        "%FACE_DATA\nf\n1 1 3 3 1 2 3 0 0 0 0 0\n2 1 3 3 3 2 1 0 0 0 0 0\n" + nodes + "%END_DAT\n";
    // The counts allow 4 nodes per element, but triangle faces have 3 nodes, so the width rises to
    // 6. With line faces of 2 nodes, twice that is 4, and the counted 4 stays.
    EXPECT_EQ(read_in_memory(general + "4 0 1 3 4 1\n" + triangles).mesh.counts.max_element_nodes, 6);
    EXPECT_EQ(read_in_memory(header + nodes + "%END_DAT\n").mesh.counts.max_element_nodes, 4);
    // The raised width admits element blocks of up to six nodes.
    const std::string six = "%ELEMENTS\n1 6\nx\n1 1 2 3 1 2 3 0 0 0\n";
    // substr drops the 9-character %END_DAT line, so the six-node block takes its place and
    // completes the element count of 1.
    EXPECT_EQ(read_in_memory(general + "4 1 1 3 4 1\n" + triangles.substr(0, triangles.size() - 9) + six).status,
              exit_ok);
}

TEST(Reader, BlockShortOfTheCountReadsOnToTheEnd) {
    const std::string block = "%ELEMENTS\n1 0\nx\n1 1 1 1\n";
    // With an element count of 1, the single block completes the count, so the reading ends there
    // and the trailing words are never parsed.
    EXPECT_EQ(read_in_memory(general + "4 1 1 2 4 1\n" + line_faces + nodes + block + "trailing words\n").status,
              exit_ok);
    // With a count of 2 the block falls short, so the reading goes on searching for keywords, and
    // %END_DAT ends it.
    const MemoryReading reading = read_in_memory(general + "4 2 1 2 4 1\n" + line_faces + nodes + block + "%END_DAT\n");
    EXPECT_EQ(reading.status, exit_ok);
    EXPECT_EQ(read_in_memory(general + "4 2 1 2 4 1\n" + line_faces + nodes + block).report,
              " ERROR in keyword search, line 17: end of file\n");
}

TEST(Reader, NodesTakeTheCoordinatesOfTheirRecords) {
    // The records are out of id order, and each node takes the record with its own id, so node 1
    // gets 4 5 6 and its y is 5.
    const MemoryReading reading = read_in_memory(header + "%NODES\nnodes\n2 1 2 3\n1 4 5 6\n3 7 8 9\n4 1 1 1\n%END_DAT\n");
    ASSERT_EQ(reading.status, exit_ok);
    EXPECT_EQ(reading.mesh.coordinates.at(1).y, 5.0);
}

TEST(Reader, NumbersTooSmallForADoubleReadAsTheCLibraryReadsThem) {
    // 1e-400 and -1E-400 underflow to zeros that keep their signs. 2e-324 lies below half of the
    // smallest subnormal and rounds to 0. 1e-310 stays a subnormal, and 4.9e-324 rounds to the
    // smallest subnormal. Unlike 1e400, none of these is refused.
    const MemoryReading reading =
        read_in_memory(header + "%NODES\nnodes\n1 1e-400 -1E-400 +2e-324\n2 1e-310 4.9e-324 0\n3 0 0 0\n4 1 0 0\n%END_DAT\n");
    ASSERT_EQ(reading.status, exit_ok) << reading.report;
    const Point& one = reading.mesh.coordinates.at(1);
    EXPECT_EQ(one.x, 0.0);
    EXPECT_FALSE(std::signbit(one.x));
    EXPECT_EQ(one.y, 0.0);
    EXPECT_TRUE(std::signbit(one.y));
    EXPECT_EQ(one.z, 0.0);
    const Point& two = reading.mesh.coordinates.at(2);
    EXPECT_EQ(two.x, 1e-310);
    EXPECT_EQ(two.y, std::numeric_limits<double>::denorm_min());
}

TEST(Reader, NoFacePairsOpensNoLuaFile) {
    // A face pair count of 0, with %NODES straight after %FACE_DATA, ends the reading before the
    // garbage line, so there are no faces and no Lua file.
    const MemoryReading reading = read_in_memory(read_cases[4].text);
    EXPECT_FALSE(reading.lua_created);
    EXPECT_TRUE(reading.mesh.faces.empty());
}

}  // namespace
}  // namespace seamgen
