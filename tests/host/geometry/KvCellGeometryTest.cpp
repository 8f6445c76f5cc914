/*
 * Tests KvCellGeometry against a table of cell types with node counts, dimensions, interface flags
 * and vertex, edge and face counts. It then checks their topology: edge and face node orders, mid
 * and centre nodes at the right natural coordinates, and closed, consistently oriented volumes. It
 * also checks that borders map onto cell nodes with outward normals. Parameterised suites filter
 * the table by dimension and interface flag, and each type's name becomes the test suffix. Fixed
 * tests cover specific node orders, coincident interface nodes and rejected arguments.
 */
#include "KvCellGeometry.h"
#include "ReferenceCells.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row per type: the type number, then the expected values of the matching KvCellGeometry
// accessors.
struct TypeRow
{
    int type;
    int numNodes;
    int dimension;
    // Differs from dimension only for interface types. Type 2 has dimension 1 and natural
    // dimension 0.
    int naturalDimension;
    bool isInterface;
    int numVertices;
    int numEdges;
    int numFaces;
};

// Every cell type with its node count as the mesh plug-in allocates it, and its topology.
const std::vector<TypeRow> typeTable{
    {0, 2, 1, 1, false, 2, 1, 0},   {1, 3, 1, 1, false, 2, 1, 0},   {2, 2, 1, 0, true, 2, 1, 0},
    {4, 4, 2, 2, false, 4, 4, 1},   {5, 8, 2, 2, false, 4, 4, 1},   {6, 9, 2, 2, false, 4, 4, 1},
    {7, 3, 2, 2, false, 3, 3, 1},   {8, 6, 2, 2, false, 3, 3, 1},   {9, 4, 2, 1, true, 4, 4, 1},
    {10, 6, 2, 1, true, 4, 4, 1},   {11, 6, 2, 1, true, 4, 4, 1},   {13, 8, 3, 3, false, 8, 12, 6},
    {14, 20, 3, 3, false, 8, 12, 6}, {15, 27, 3, 3, false, 8, 12, 6}, {16, 4, 3, 3, false, 4, 6, 4},
    {17, 8, 3, 2, true, 8, 12, 6},  {18, 12, 3, 2, true, 6, 9, 5},  {21, 6, 3, 3, false, 6, 9, 5},
    {22, 9, 3, 2, true, 6, 9, 5},   {23, 12, 3, 2, true, 8, 12, 6}, {25, 10, 3, 3, false, 4, 6, 4},
    {26, 6, 3, 2, true, 6, 9, 5},   {27, 15, 3, 3, false, 6, 9, 5}, {28, 4, 2, 2, false, 4, 4, 1},
    {29, 8, 3, 3, false, 8, 12, 6}, {30, 4, 2, 1, true, 4, 4, 1},   {31, 8, 3, 2, true, 8, 12, 6},
};

// Nodes of one edge in the geometry's order: two ends, then a mid node if there is one.
std::vector<int> edgeNodes(const KvCellGeometry& g, int edge)
{
    std::vector<int> nodes;
    for (int i = 0; i < g.numEdgeNodes(edge); ++i)
        nodes.push_back(g.edgeNode(edge, i));
    return nodes;
}

std::vector<int> faceNodes(const KvCellGeometry& g, int face)
{
    std::vector<int> nodes;
    for (int i = 0; i < g.numFaceNodes(face); ++i)
        nodes.push_back(g.faceNode(face, i));
    return nodes;
}

// Collects the types of the rows that keep accepts, in table order.
template <class Keep>
std::vector<KvCellType> typesWhere(Keep keep)
{
    std::vector<KvCellType> types;
    for (const TypeRow& row : typeTable)
        if (keep(row))
            types.push_back(KvCellType(row.type));
    return types;
}

// Uses the cell name as the parameter name. The first test checks that the names are distinct.
std::string typeName(const testing::TestParamInfo<KvCellType>& info)
{
    return KvCellGeometry(info.param).name();
}

// The fixtures are empty. Separate classes let each suite run over its own subset of the table.
class EveryType : public testing::TestWithParam<KvCellType>
{
};
class SurfaceType : public EveryType
{
};
class VolumeType : public EveryType
{
};
// Cells without interface whose borders have an extent.
class ContinuumType : public EveryType
{
};

INSTANTIATE_TEST_SUITE_P(Geometry, EveryType,
                         testing::ValuesIn(typesWhere([](const TypeRow&) { return true; })), typeName);
INSTANTIATE_TEST_SUITE_P(Geometry, SurfaceType,
                         testing::ValuesIn(typesWhere([](const TypeRow& row) { return row.dimension == 2; })),
                         typeName);
INSTANTIATE_TEST_SUITE_P(Geometry, VolumeType,
                         testing::ValuesIn(typesWhere([](const TypeRow& row) { return row.dimension == 3; })),
                         typeName);
// Excludes the 1-D types, whose borders are points, and all interfaces.
INSTANTIATE_TEST_SUITE_P(Geometry, ContinuumType, testing::ValuesIn(typesWhere([](const TypeRow& row) {
                             return row.dimension > 1 && !row.isInterface;
                         })),
                         typeName);

} // namespace

TEST(KvCellGeometry, TypeTableGivesCountsAndTopology)
{
    std::set<std::string> names;
    for (const TypeRow& row : typeTable)
    {
        SCOPED_TRACE(row.type);
        // Checked first so that the constructor below is never reached with an unknown number.
        ASSERT_TRUE(KvCellGeometry::isKnownType(row.type));
        const KvCellGeometry g(KvCellType(row.type));
        EXPECT_EQ(g.type(), row.type);
        EXPECT_EQ(g.numNodes(), row.numNodes);
        EXPECT_EQ(g.dimension(), row.dimension);
        EXPECT_EQ(g.naturalDimension(), row.naturalDimension);
        EXPECT_EQ(g.isInterface(), row.isInterface);
        EXPECT_EQ(g.numVertices(), row.numVertices);
        EXPECT_EQ(g.numEdges(), row.numEdges);
        EXPECT_EQ(g.numFaces(), row.numFaces);
        names.insert(g.name());
    }
    // Every one of the 27 rows must yield a different name.
    EXPECT_EQ(names.size(), typeTable.size());
}

TEST(KvCellGeometry, UnusedNumbersAreNoTypes)
{
    // These are gaps in the table (3, 12, 19, 20, 24), one past its end (32), a negative number
    // and a far value. The constructor throws on each.
    for (int type : {-1, 3, 12, 19, 20, 24, 32, 100})
    {
        SCOPED_TRACE(type);
        EXPECT_FALSE(KvCellGeometry::isKnownType(type));
        EXPECT_THROW(KvCellGeometry(KvCellType(type)), std::invalid_argument);
    }
}

TEST_P(EveryType, EdgesJoinTwoVerticesAndCarryTheirMidNode)
{
    const KvCellGeometry g(GetParam());
    std::set<int> midNodes;
    for (int e = 0; e < g.numEdges(); ++e)
    {
        const std::vector<int> nodes = edgeNodes(g, e);
        ASSERT_TRUE(nodes.size() == 2 || nodes.size() == 3) << "edge " << e;
        EXPECT_LT(nodes[0], g.numVertices());
        EXPECT_LT(nodes[1], g.numVertices());
        EXPECT_NE(nodes[0], nodes[1]);
        if (nodes.size() < 3)
            continue;
        // The third node is a mid node. It follows the vertices in numbering and belongs to one
        // edge only.
        EXPECT_GE(nodes[2], g.numVertices());
        EXPECT_TRUE(midNodes.insert(nodes[2]).second) << "node " << nodes[2] << " on two edges";
        const arma::vec middle =
            0.5 * (g.nodeNaturalCoordinates(nodes[0]) + g.nodeNaturalCoordinates(nodes[1]));
        EXPECT_TRUE(arma::approx_equal(g.nodeNaturalCoordinates(nodes[2]), middle, "absdiff", 1e-15));
    }
}

// Every node is a vertex, a mid-edge node, a face centre or, last, the cell's centre.
TEST_P(EveryType, EveryNodeHasItsPlace)
{
    const KvCellGeometry g(GetParam());
    std::set<int> placed;
    for (int e = 0; e < g.numEdges(); ++e)
        for (int node : edgeNodes(g, e))
            placed.insert(node);
    for (int f = 0; f < g.numFaces(); ++f)
        for (int node : faceNodes(g, f))
            placed.insert(node);
    const int last = g.numNodes() - 1;
    // A node on no edge or face may only be the last one, at the vertex centroid.
    if (placed.count(last) == 0)
    {
        placed.insert(last);
        EXPECT_TRUE(arma::approx_equal(g.nodeNaturalCoordinates(last), vertexCentroid(g), "absdiff", 1e-15));
    }
    // The size and the largest member together show every node was placed and none lies beyond the
    // last.
    EXPECT_EQ(placed.size(), size_t(g.numNodes()));
    EXPECT_EQ(*placed.rbegin(), last);
}

TEST_P(SurfaceType, PolygonEdgesRunFromVertexToNextVertex)
{
    const KvCellGeometry g(GetParam());
    for (int e = 0; e < g.numEdges(); ++e)
    {
        // Edge e runs from vertex e to vertex e + 1, wrapping round. Quad edge 3 runs 3 -> 0, as
        // the Quad8 row below shows.
        EXPECT_EQ(g.edgeNode(e, 0), e);
        EXPECT_EQ(g.edgeNode(e, 1), (e + 1) % g.numVertices());
    }
    // A surface cell's single face lists all of its nodes.
    EXPECT_EQ(faceNodes(g, 0).size(), size_t(g.numNodes()));
}

TEST_P(EveryType, FacesListCornersThenTheirEdgesMidNodesThenCentre)
{
    const KvCellGeometry g(GetParam());
    std::set<int> centres;
    for (int f = 0; f < g.numFaces(); ++f)
    {
        SCOPED_TRACE("face " + std::to_string(f));
        const std::vector<int> nodes = faceNodes(g, f);
        const size_t corners = size_t(numCorners(g, faceNodes(g, f)));
        ASSERT_GE(corners, 3u);
        std::vector<int> expected(nodes.begin(), nodes.begin() + long(corners));
        arma::vec centre(arma::uword(g.naturalDimension()), arma::fill::zeros);
        for (size_t i = 0; i < corners; ++i)
        {
            // Consecutive corners, including last to first, must share an edge. A negative result
            // means they share none.
            const int edge = edgeBetween(g, nodes[i], nodes[(i + 1) % corners]);
            ASSERT_GE(edge, 0) << "corners " << nodes[i] << " and " << nodes[(i + 1) % corners];
            if (g.numEdgeNodes(edge) == 3)
                expected.push_back(g.edgeNode(edge, 2));
            centre += g.nodeNaturalCoordinates(nodes[i]) / double(corners);
        }
        // One node beyond the corners and their mid nodes is the face centre. Hex27 face 0 has 4
        // corners, 4 mid nodes, then centre node 20.
        if (nodes.size() == expected.size() + 1)
        {
            expected.push_back(nodes.back());
            EXPECT_TRUE(centres.insert(nodes.back()).second);
            EXPECT_TRUE(arma::approx_equal(g.nodeNaturalCoordinates(nodes.back()), centre, "absdiff", 1e-15));
        }
        EXPECT_EQ(nodes, expected);
    }
}

// A closed surface oriented consistently runs every edge once in each direction.
TEST_P(VolumeType, FacesCloseTheCellConsistently)
{
    const KvCellGeometry g(GetParam());
    std::map<std::pair<int, int>, int> runs;
    for (int f = 0; f < g.numFaces(); ++f)
    {
        const int corners = numCorners(g, faceNodes(g, f));
        for (int i = 0; i < corners; ++i)
            ++runs[{g.faceNode(f, i), g.faceNode(f, (i + 1) % corners)}];
    }
    // Euler's formula for a closed polyhedron: hex 8 - 12 + 6, wedge 6 - 9 + 5 and tet 4 - 6 + 4
    // each give 2.
    EXPECT_EQ(g.numVertices() - g.numEdges() + g.numFaces(), 2);
    for (int e = 0; e < g.numEdges(); ++e)
    {
        EXPECT_EQ((runs[{g.edgeNode(e, 0), g.edgeNode(e, 1)}]), 1) << "edge " << e;
        EXPECT_EQ((runs[{g.edgeNode(e, 1), g.edgeNode(e, 0)}]), 1) << "edge " << e;
    }
    // Exactly 2E distinct runs means no corner-to-corner run of a face follows anything but an
    // edge.
    EXPECT_EQ(runs.size(), size_t(2 * g.numEdges()));
}

TEST_P(EveryType, BordersAreEndsEdgesOrFaces)
{
    const KvCellGeometry g(GetParam());
    for (int b = 0; b < g.numBorders(); ++b)
    {
        // The two borders of a 1-D cell are its end nodes 0 and 1.
        if (g.dimension() == 1)
            EXPECT_EQ(borderNodes(g, b), std::vector<int>{b});
        else
            EXPECT_EQ(borderNodes(g, b), g.dimension() == 2 ? edgeNodes(g, b) : faceNodes(g, b));
    }
    EXPECT_EQ(g.numBorders(), g.dimension() == 1 ? 2 : (g.dimension() == 2 ? g.numEdges() : g.numFaces()));
}

// Each border node's reference position maps onto the node: borderToNatural follows the node
// order of the border.
TEST_P(EveryType, BorderToNaturalMapsBorderNodesOntoCellNodes)
{
    const KvCellGeometry g(GetParam());
    for (int b = 0; b < g.numBorders(); ++b)
        for (int i = 0; i < g.numBorderNodes(b); ++i)
        {
            // borderReferenceNode gives border node i in the border's own coordinates. Mapping it
            // must land on cell node borderNode(b, i).
            const arma::vec xi = g.borderToNatural(b, borderReferenceNode(g, b, i));
            const arma::vec node = g.nodeNaturalCoordinates(g.borderNode(b, i));
            EXPECT_TRUE(arma::approx_equal(xi, node, "absdiff", 1e-15))
                << "border " << b << " node " << i;
        }
}

// The normal of the border tangents, in the border's coordinate order, points away from the
// cell's centre.
TEST_P(ContinuumType, BorderOrientationGivesOutwardNormals)
{
    const KvCellGeometry g(GetParam());
    // Central differences with step h estimate the border map's derivatives.
    const double h = 1e-3;
    for (int b = 0; b < g.numBorders(); ++b)
    {
        const arma::vec s = borderCentre(g, b);
        arma::mat tangents(s.n_elem, arma::uword(g.dimension()));
        for (arma::uword k = 0; k < s.n_elem; ++k)
        {
            arma::vec step(s.n_elem, arma::fill::zeros);
            step(k) = h;
            // Row k holds the derivative along border coordinate k, as a vector in the cell's
            // coordinates.
            tangents.row(k) = (g.borderToNatural(b, s + step) - g.borderToNatural(b, s - step)).t() / (2 * h);
        }
        // In 2-D the tangent (t0, t1) turns to (t1, -t0). In 3-D the normal is the cross product
        // of the two tangents, so coordinate order sets its sign.
        const arma::vec normal = g.dimension() == 2
                                     ? arma::vec{tangents(0, 1), -tangents(0, 0)}
                                     : arma::vec(arma::cross(tangents.row(0).t(), tangents.row(1).t()));
        // Points from the vertex centroid to the border centre. A dot product above 0.1 means the
        // normal points outward.
        const arma::vec outward = g.borderToNatural(b, s) - vertexCentroid(g);
        EXPECT_GT(arma::dot(normal, outward), 0.1) << "border " << b;
    }
}

TEST(KvCellGeometry, LineEndsAreTheirNodes)
{
    for (KvCellType type : {KvLine2, KvLine3})
    {
        const KvCellGeometry g(type);
        // A line's borders are points, so the border coordinate vector is empty. The ends map to
        // -1 and +1.
        EXPECT_DOUBLE_EQ(g.borderToNatural(0, arma::vec())(0), -1);
        EXPECT_DOUBLE_EQ(g.borderToNatural(1, arma::vec())(0), 1);
        // The last node of a Line3 is its middle at 0. The last node of a Line2 is its second end
        // at 1.
        EXPECT_DOUBLE_EQ(g.nodeNaturalCoordinates(g.numNodes() - 1)(0), type == KvLine3 ? 0 : 1);
    }
    // A PointPair has natural dimension 0, so even its border maps to an empty vector.
    EXPECT_EQ(KvCellGeometry(KvPointPair).borderToNatural(1, arma::vec()).n_elem, 0u);
}

TEST(KvCellGeometry, InterfaceNodesShareTheirMidPlanePoint)
{
    // (type, node, the node it faces or the face node it sits between)
    const std::vector<std::vector<int>> facing{
        {9, 0, 3},  {9, 1, 2},  {10, 4, 0}, {10, 4, 3}, {10, 5, 1}, {11, 4, 5},  {17, 0, 4},
        {17, 3, 7}, {31, 2, 6}, {23, 8, 0}, {23, 11, 7}, {26, 1, 4}, {22, 7, 1}, {18, 2, 5},
        {18, 6, 9}, {18, 8, 11}};
    for (const std::vector<int>& row : facing)
    {
        const KvCellGeometry g{KvCellType(row[0])};
        // A tolerance of 0 demands exactly equal coordinates.
        EXPECT_TRUE(arma::approx_equal(g.nodeNaturalCoordinates(row[1]), g.nodeNaturalCoordinates(row[2]),
                                       "absdiff", 0))
            << g.name() << " nodes " << row[1] << " and " << row[2];
    }
}

TEST(KvCellGeometry, NodeOrdersOfTheTypes)
{
    // (type, edge or face, its node list)
    struct Row
    {
        KvCellType type;
        bool face;
        int index;
        std::vector<int> nodes;
    };
    const std::vector<Row> rows{
        {KvQuad8, false, 3, {3, 0, 7}},
        {KvTri6, false, 2, {2, 0, 5}},
        {KvInterface6, false, 1, {1, 2, 5}},
        {KvInterface6, false, 3, {3, 0, 4}},
        {KvInterface6Q, false, 2, {2, 3, 5}},
        {KvHex20, false, 7, {7, 4, 15}},
        {KvHex20, false, 8, {0, 4, 16}},
        {KvHex27, true, 0, {0, 3, 2, 1, 11, 10, 9, 8, 20}},
        {KvHex27, true, 3, {2, 3, 7, 6, 10, 19, 14, 18, 23}},
        {KvHex8, true, 5, {4, 5, 6, 7}},
        {KvTet10, true, 0, {0, 2, 1, 6, 5, 4}},
        {KvTet10, true, 2, {1, 2, 3, 5, 9, 8}},
        {KvWedge15, true, 3, {2, 0, 3, 5, 8, 12, 11, 14}},
        {KvInterface12, false, 9, {1, 5, 9}},
        {KvInterface9T, false, 8, {2, 5, 8}},
        {KvInterface12T, false, 5, {5, 3, 11}},
    };
    for (const Row& row : rows)
    {
        const KvCellGeometry g(row.type);
        EXPECT_EQ(row.face ? faceNodes(g, row.index) : edgeNodes(g, row.index), row.nodes)
            << g.name() << (row.face ? " face " : " edge ") << row.index;
    }
}

TEST(KvCellGeometry, BorderToNaturalRefusesBadArguments)
{
    const KvCellGeometry quad(KvQuad4);
    // A quad has borders 0 to 3, so 4 and -1 are out of range.
    EXPECT_THROW(quad.borderToNatural(4, arma::vec{0.0}), std::out_of_range);
    EXPECT_THROW(quad.borderToNatural(-1, arma::vec{0.0}), std::out_of_range);
    // An edge border takes one coordinate, and two are refused.
    EXPECT_THROW(quad.borderToNatural(0, arma::vec{0.0, 0.0}), std::invalid_argument);
    EXPECT_THROW(quad.edgeNode(4, 0), std::out_of_range);
}
