/*
 * Helpers that derive test inputs from a KvCellGeometry: border node lists, counts of leading
 * vertex nodes, the edge joining two vertices, repeatable interior points, vertex centroids, and
 * the coordinates of border nodes and centres in each border's own reference cell.
 * borderReferenceNode builds on numCorners and, through midNodeBetween, on edgeBetween to place
 * mid-edge nodes.
 */
#include "ReferenceCells.h"

#include <random>

namespace {

// The mid-edge node between two vertices, or -1.
int midNodeBetween(const KvCellGeometry& geometry, int a, int b)
{
    // A 3-node edge keeps its mid node at index 2; a 2-node edge, or no joining edge, gives -1.
    const int edge = edgeBetween(geometry, a, b);
    return edge >= 0 && geometry.numEdgeNodes(edge) == 3 ? geometry.edgeNode(edge, 2) : -1;
}

} // namespace

std::vector<int> borderNodes(const KvCellGeometry& geometry, int border)
{
    std::vector<int> nodes;
    for (int i = 0; i < geometry.numBorderNodes(border); ++i)
        nodes.push_back(geometry.borderNode(border, i));
    return nodes;
}

int numCorners(const KvCellGeometry& geometry, const std::vector<int>& nodes)
{
    int corners = 0;
    // Counts only the run of vertex numbers at the front and stops at the first higher node, so a
    // list {0, 1, 4} in a cell of four vertices gives 2.
    while (corners < int(nodes.size()) && nodes[size_t(corners)] < geometry.numVertices())
        ++corners;
    return corners;
}

int edgeBetween(const KvCellGeometry& geometry, int a, int b)
{
    for (int e = 0; e < geometry.numEdges(); ++e)
    {
        const int from = geometry.edgeNode(e, 0), to = geometry.edgeNode(e, 1);
        // An edge matches in either direction.
        if ((from == a && to == b) || (from == b && to == a))
            return e;
    }
    return -1;
}

const std::vector<KvCellType>& continuumShapeTypes()
{
    static const std::vector<KvCellType> types{KvLine2, KvLine3, KvQuad4, KvQuad8, KvQuad9,
                                               KvTri3,  KvTri6,  KvHex8,  KvHex20, KvHex27};
    return types;
}

std::vector<arma::vec> interiorPoints(const KvCellGeometry& geometry, int count)
{
    // Fixed seed: each call returns the same points, and a shorter call returns the first points
    // of a longer one.
    std::mt19937 generator(12345);
    std::uniform_real_distribution<double> weight(0.05, 1.0);
    std::vector<arma::vec> points;
    for (int p = 0; p < count; ++p)
    {
        arma::vec point(arma::uword(geometry.naturalDimension()), arma::fill::zeros);
        double total = 0;
        for (int v = 0; v < geometry.numVertices(); ++v)
        {
            const double w = weight(generator);
            point += w * geometry.nodeNaturalCoordinates(v);
            total += w;
        }
        // Weights lie in [0.05, 1) and are normalised, so each point is a convex combination with
        // every vertex weight positive, off the boundary of the vertex hull.
        points.push_back(point / total);
    }
    return points;
}

arma::vec vertexCentroid(const KvCellGeometry& geometry)
{
    arma::vec centre(arma::uword(geometry.naturalDimension()), arma::fill::zeros);
    for (int v = 0; v < geometry.numVertices(); ++v)
        centre += geometry.nodeNaturalCoordinates(v) / geometry.numVertices();
    return centre;
}

arma::vec borderReferenceNode(const KvCellGeometry& geometry, int border, int i)
{
    if (geometry.dimension() == 1)
        return arma::vec();
    static const std::vector<arma::vec> line{{-1}, {1}};
    static const std::vector<arma::vec> triangle{{0, 0}, {1, 0}, {0, 1}};
    static const std::vector<arma::vec> quad{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<int> nodes = borderNodes(geometry, border);
    const int corners = numCorners(geometry, nodes);
    // The reference cell follows the corner count: 2 gives a line, 3 a triangle, any other count a
    // quadrilateral.
    const std::vector<arma::vec>& reference = corners == 2 ? line : (corners == 3 ? triangle : quad);
    if (i < corners)
        return reference[size_t(i)];
    arma::vec centre(reference[0].n_elem, arma::fill::zeros);
    for (int c = 0; c < corners; ++c)
    {
        const int next = (c + 1) % corners;
        // A non-corner node lies at the midpoint of the corner pair whose edge holds it; between
        // quadrilateral corners (1, -1) and (1, 1) it lands at (1, 0).
        if (midNodeBetween(geometry, nodes[size_t(c)], nodes[size_t(next)]) == nodes[size_t(i)])
            return 0.5 * (reference[size_t(c)] + reference[size_t(next)]);
        centre += reference[size_t(c)] / corners;
    }
    // A node on none of the corner edges sits at the mean of the corners, which is (0, 0) on a
    // quadrilateral.
    return centre;
}

arma::vec borderCentre(const KvCellGeometry& geometry, int border)
{
    // Triangle faces of volume cells are centred at (1/3, 1/3); lines and quadrilaterals at the
    // origin, and line ends get an empty vector.
    if (geometry.dimension() == 3 && numCorners(geometry, borderNodes(geometry, border)) == 3)
        return arma::vec{1.0 / 3, 1.0 / 3};
    return arma::vec(arma::uword(geometry.dimension() - 1), arma::fill::zeros);
}
