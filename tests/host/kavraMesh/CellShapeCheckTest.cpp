// Which cells the loader refuses for their shape, and the reason it gives.
#include "KvpCellShapeCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Table-driven test of kvpCellShapeProblem. The function takes a cell type, its 0-based node
// numbers, a flat coordinate array with `dimension` values per node and the mesh dimension, and
// returns a message. Each ShapeCase gives text the message must contain, or an empty string when
// the message must be empty. PrintTo and the instantiation's name generator show each case by its
// name.
struct ShapeCase
{
    const char* name;
    KvCellType type;
    std::vector<int> nodes;  // 0-based
    std::vector<double> X;   // dimension per node
    int dimension;
    const char* problem;  // empty: accepted
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Corners (0,0), (1,0), (1,1), (0,1) as x, y pairs, counterclockwise.
const std::vector<double> unitSquare{0, 0, 1, 0, 1, 1, 0, 1};
// The bottom face is nodes 0 to 3 at z = 0 in the unit square's order; the top face is nodes 4 to
// 7 at z = 1.
const std::vector<double> unitCube{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};

// Turning order is no fault: ClockwiseSquare and InsideOutCube pass, while BowTie's order 0, 1, 3,
// 2 crosses two edges. For the threshold, SmallSquare has an area of 1e-12 against a size of 1e-6,
// a ratio of 1, and passes. ThinStrip's ratio is 1e-9 and passes; ThinnerStrip's is 1e-11 and is
// refused. ThinStripFarAway, 1e3 by 1e-3 with area 1, has a ratio of 1e-6 to the squared length of
// 1e6, so its offset of 1e6 does not matter.
const ShapeCase shapeCases[] = {
    {"Square", KvQuad4, {0, 1, 2, 3}, unitSquare, 2, ""},
    {"ClockwiseSquare", KvQuad4, {0, 3, 2, 1}, unitSquare, 2, ""},
    {"BowTie", KvQuad4, {0, 1, 3, 2}, unitSquare, 2, "folded"},
    {"ArrowHead", KvQuad4, {0, 1, 2, 3}, {0, 0, 2, 0, 0.5, 0.5, 0, 2}, 2, "folded"},
    {"CornerOnCorner", KvQuad4, {0, 1, 2, 3}, {0, 0, 1, 0, 1, 0, 0, 1}, 2, "no area"},
    {"CollinearCorners", KvQuad4, {0, 1, 2, 3}, {0, 0, 1, 0, 2, 0, 3, 0}, 2, "no area"},
    {"RepeatedNodes", KvQuad4, {3, 2, 3, 2}, unitSquare, 2, "node 3 appears twice"},
    {"OnePoint", KvQuad4, {0, 1, 2, 3}, {5, 5, 5, 5, 5, 5, 5, 5}, 2, "all its nodes lie at one point"},
    // The threshold is 1e-10 of the size squared, whatever the size.
    {"SmallSquare", KvQuad4, {0, 1, 2, 3}, {0, 0, 1e-6, 0, 1e-6, 1e-6, 0, 1e-6}, 2, ""},
    {"ThinStrip", KvQuad4, {0, 1, 2, 3}, {0, 0, 1, 0, 1, 1e-9, 0, 1e-9}, 2, ""},
    {"ThinnerStrip", KvQuad4, {0, 1, 2, 3}, {0, 0, 1, 0, 1, 1e-11, 0, 1e-11}, 2, "no area"},
    {"ThinStripFarAway", KvQuad4, {0, 1, 2, 3}, {1e6, 1e6, 1e6 + 1e3, 1e6, 1e6 + 1e3, 1e6 + 1e-3, 1e6, 1e6 + 1e-3},
     2, ""},
    {"CollinearTriangle", KvTri3, {0, 1, 2}, {0, 0, 1, 1, 2, 2}, 2, "no area"},
    {"TriangleIn3D", KvTri3, {0, 1, 2}, {0, 0, 0, 1, 0, 1, 0, 1, 1}, 3, ""},
    {"CollinearTriangleIn3D", KvTri3, {0, 1, 2}, {0, 0, 0, 1, 1, 1, 2, 2, 2}, 3, "no area"},
    {"QuadrilateralIn3D", KvQuad4, {0, 1, 2, 3}, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, 3, ""},
    {"LineIn2D", KvLine2, {0, 1}, {0, 0, 3, 4}, 2, ""},
    {"PointLine", KvLine2, {0, 1}, {1, 1, 1, 1}, 2, "all its nodes lie at one point"},
    // A mid-edge node pushed across the cell folds it although the corners are in order.
    {"Quad8", KvQuad8, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 2, 0, 2, 2, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1}, 2, ""},
    {"Quad8WithMidNodeAcross", KvQuad8, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 2, 0, 2, 2, 0, 2, 1, 3, 2, 1, 1, 2, 0, 1},
     2, "folded"},
    {"Cube", KvHex8, {0, 1, 2, 3, 4, 5, 6, 7}, unitCube, 3, ""},
    {"InsideOutCube", KvHex8, {4, 5, 6, 7, 0, 1, 2, 3}, unitCube, 3, ""},
    {"FlatCube", KvHex8, {0, 1, 2, 3, 4, 5, 6, 7},
     {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 3, "no volume"},
    {"TwistedCube", KvHex8, {0, 1, 2, 3, 4, 5, 7, 6}, unitCube, 3, "folded"},
    {"HexahedronIn2D", KvHex8, {0, 1, 2, 3, 4, 5, 6, 7}, unitSquare, 2, "a 3-D Hex8 does not fit a 2-D mesh"},
    // Interfaces are checked for their dimension only: their faces may meet.
    {"ClosedInterface", KvInterface4, {0, 1, 2, 3}, {0, 0, 1, 0, 1, 0, 0, 0}, 2, ""},
};

class CellShape : public ::testing::TestWithParam<ShapeCase>
{
};
}

TEST_P(CellShape, RefusedForTheReasonGiven)
{
    const ShapeCase& c = GetParam();
    // The node count is the length of the case's node list.
    const QString problem = kvpCellShapeProblem(c.type, c.nodes.data(), int(c.nodes.size()), c.X, c.dimension);
    // A non-empty expected text means a refusal. Only containment is checked, so the message may
    // say more around it.
    if (*c.problem)
        EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
    else
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(KavraMesh, CellShape, ::testing::ValuesIn(shapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });
