#include "KvCellGeometry.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

struct KvCellGeometryData
{
    const char* name = nullptr; // null for a number that names no cell type
    KvCellType type = KvLine2;
    int dimension = 0;
    int naturalDimension = 0;
    bool isInterface = false;
    int numVertices = 0;
    int numNodes = 0;
    std::vector<std::vector<int>> edges; // node lists: the two vertices, then the mid-edge node
    std::vector<std::vector<int>> faces; // node lists: corners, mid-edge nodes, centre
    std::vector<std::vector<int>> borders;
    std::vector<int> borderCorners;      // number of vertices leading each border's node list
    std::vector<std::array<double, 3>> natural;
};

namespace {

using Point = std::array<double, 3>;

// The vertex skeleton of a reference cell: edges as vertex pairs and faces as corner lists.
struct Outline
{
    int numVertices;
    std::vector<std::array<int, 2>> edges;
    std::vector<std::vector<int>> faces;
};

struct TypeSpec
{
    KvCellType type;
    const char* name;
    int dimension;
    int naturalDimension;
    bool isInterface;
    Outline outline;
    std::vector<Point> vertexNatural;
    std::vector<int> edgeMidNodes; // per edge, -1 for none; empty: no mid-edge nodes
    bool faceCentres;
    bool centre;
};

constexpr int none = -1;

// Mid-edge nodes numbered on from the vertices, one per edge.
std::vector<int> allEdgeMidNodes(const Outline& outline)
{
    std::vector<int> nodes(outline.edges.size());
    for (size_t e = 0; e < nodes.size(); ++e)
        nodes[e] = outline.numVertices + int(e);
    return nodes;
}

// Reference cells. In every type the vertices come first, then the mid-edge nodes in edge order,
// then the face centres in face order, then the centre. Faces turn counter-clockwise seen from
// outside.
// - segment: edge 0-1, no face;
// - triangle and quadrilateral: edge e from vertex e to e + 1, one face (the cell);
// - hexahedron, 0-3 at zeta -1 and 4-7 at zeta +1: edges 0-1, 1-2, 2-3, 3-0, 4-5, 5-6, 6-7,
//   7-4, 0-4, 1-5, 2-6, 3-7; faces 0-3-2-1 (zeta -1), the sides 0-1-5-4, 1-2-6-5, 2-3-7-6,
//   3-0-4-7, then 4-5-6-7 (zeta +1);
// - tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1): edges 0-1, 1-2, 2-0, 0-3, 1-3, 2-3; faces
//   0-2-1, then the sides 0-1-3, 1-2-3, 2-0-3;
// - wedge, triangle 0-2 at zeta -1 and 3-5 at zeta +1 (triangle coordinates in [0, 1]): edges
//   0-1, 1-2, 2-0, 3-4, 4-5, 5-3, 0-3, 1-4, 2-5; faces 0-2-1, the sides 0-1-4-3, 1-2-5-4,
//   2-0-3-5, then 3-4-5.
// An interface has the outline of the space between its two faces; its natural coordinates are
// those of its mid-plane, shared by facing nodes:
// - 2, point pair: segment, node 0 faces node 1, no natural coordinate;
// - 9 and 30: quadrilateral 0-1-2-3, node 0 faces 3 and 1 faces 2; mid-plane line, 0 and 3 at -1;
// - 10: 9 with the mid-plane nodes 4 on edge 3-0 and 5 on edge 1-2;
// - 11: 9 with the mid-edge nodes 4 on edge 0-1 and 5 on edge 2-3;
// - 17 and 31: hexahedron, node j faces j + 4; mid-plane quadrilateral;
// - 23: 17 with the mid-plane node 8 + j on edge j-(j + 4);
// - 26: wedge, node j faces j + 3; mid-plane triangle;
// - 22: 26 with the mid-plane node 6 + j on edge j-(j + 3);
// - 18: 26 with the mid-edge nodes of its two quadratic triangles, 6-8 on edges 0-1, 1-2, 2-0
//   and 9-11 on edges 3-4, 4-5, 5-3.
// Hierarchical types have the geometry of their base: 28 of 4, 29 of 13, 30 of 9, 31 of 17.
std::vector<TypeSpec> typeSpecs()
{
    const Outline segment{2, {{0, 1}}, {}};
    const Outline triangle{3, {{0, 1}, {1, 2}, {2, 0}}, {{0, 1, 2}}};
    const Outline quadrilateral{4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {{0, 1, 2, 3}}};
    const Outline hexahedron{8,
                             {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4},
                              {0, 4}, {1, 5}, {2, 6}, {3, 7}},
                             {{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7},
                              {4, 5, 6, 7}}};
    const Outline tetrahedron{4,
                              {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}},
                              {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}}};
    const Outline wedge{6,
                        {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}},
                        {{0, 2, 1}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}, {3, 4, 5}}};

    // Natural coordinates of the vertices.
    const std::vector<Point> pointPairNatural{{}, {}};
    const std::vector<Point> lineNatural{{-1}, {1}};
    const std::vector<Point> triangleNatural{{0, 0}, {1, 0}, {0, 1}};
    const std::vector<Point> quadNatural{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<Point> hexNatural{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const std::vector<Point> tetNatural{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Point> wedgeNatural{{0, 0, -1}, {1, 0, -1}, {0, 1, -1},
                                          {0, 0, 1},  {1, 0, 1},  {0, 1, 1}};
    const std::vector<Point> interface2DNatural{{-1}, {1}, {1}, {-1}};
    const std::vector<Point> quadInterfaceNatural{{-1, -1}, {1, -1}, {1, 1}, {-1, 1},
                                                  {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<Point> triangleInterfaceNatural{{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1}};

    const auto q = [](const Outline& o) { return allEdgeMidNodes(o); };
    return {
        {KvLine2, "Line2", 1, 1, false, segment, lineNatural, {}, false, false},
        {KvLine3, "Line3", 1, 1, false, segment, lineNatural, q(segment), false, false},
        {KvPointPair, "PointPair", 1, 0, true, segment, pointPairNatural, {}, false, false},
        {KvQuad4, "Quad4", 2, 2, false, quadrilateral, quadNatural, {}, false, false},
        {KvQuad8, "Quad8", 2, 2, false, quadrilateral, quadNatural, q(quadrilateral), false, false},
        {KvQuad9, "Quad9", 2, 2, false, quadrilateral, quadNatural, q(quadrilateral), true, false},
        {KvTri3, "Tri3", 2, 2, false, triangle, triangleNatural, {}, false, false},
        {KvTri6, "Tri6", 2, 2, false, triangle, triangleNatural, q(triangle), false, false},
        {KvInterface4, "Interface4", 2, 1, true, quadrilateral, interface2DNatural, {}, false,
         false},
        {KvInterface6, "Interface6", 2, 1, true, quadrilateral, interface2DNatural,
         {none, 5, none, 4}, false, false},
        {KvInterface6Q, "Interface6Q", 2, 1, true, quadrilateral, interface2DNatural,
         {4, none, 5, none}, false, false},
        {KvHex8, "Hex8", 3, 3, false, hexahedron, hexNatural, {}, false, false},
        {KvHex20, "Hex20", 3, 3, false, hexahedron, hexNatural, q(hexahedron), false, false},
        {KvHex27, "Hex27", 3, 3, false, hexahedron, hexNatural, q(hexahedron), true, true},
        {KvTet4, "Tet4", 3, 3, false, tetrahedron, tetNatural, {}, false, false},
        {KvInterface8, "Interface8", 3, 2, true, hexahedron, quadInterfaceNatural, {}, false,
         false},
        {KvInterface12T, "Interface12T", 3, 2, true, wedge, triangleInterfaceNatural,
         {6, 7, 8, 9, 10, 11, none, none, none}, false, false},
        {KvWedge6, "Wedge6", 3, 3, false, wedge, wedgeNatural, {}, false, false},
        {KvInterface9T, "Interface9T", 3, 2, true, wedge, triangleInterfaceNatural,
         {none, none, none, none, none, none, 6, 7, 8}, false, false},
        {KvInterface12, "Interface12", 3, 2, true, hexahedron, quadInterfaceNatural,
         {none, none, none, none, none, none, none, none, 8, 9, 10, 11}, false, false},
        {KvTet10, "Tet10", 3, 3, false, tetrahedron, tetNatural, q(tetrahedron), false, false},
        {KvInterface6T, "Interface6T", 3, 2, true, wedge, triangleInterfaceNatural, {}, false,
         false},
        {KvWedge15, "Wedge15", 3, 3, false, wedge, wedgeNatural, q(wedge), false, false},
        {KvHQuad4, "HQuad4", 2, 2, false, quadrilateral, quadNatural, {}, false, false},
        {KvHHex8, "HHex8", 3, 3, false, hexahedron, hexNatural, {}, false, false},
        {KvHInterface4, "HInterface4", 2, 1, true, quadrilateral, interface2DNatural, {}, false,
         false},
        {KvHInterface8, "HInterface8", 3, 2, true, hexahedron, quadInterfaceNatural, {}, false,
         false},
    };
}

Point average(const std::vector<Point>& natural, const std::vector<int>& nodes, size_t count)
{
    Point sum{};
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            sum[size_t(k)] += natural[size_t(nodes[i])][size_t(k)] / double(count);
    return sum;
}

// The mid-edge node of the edge joining two vertices, or -1.
int midNodeBetween(const KvCellGeometryData& data, int a, int b)
{
    for (const std::vector<int>& edge : data.edges)
        if (edge.size() > 2 && ((edge[0] == a && edge[1] == b) || (edge[0] == b && edge[1] == a)))
            return edge[2];
    return none;
}

// Places a node with its natural coordinates, growing the node list to hold it.
void placeNode(KvCellGeometryData& data, int node, const Point& natural)
{
    if (size_t(node) >= data.natural.size())
        data.natural.resize(size_t(node) + 1);
    data.natural[size_t(node)] = natural;
}

void buildEdges(const TypeSpec& spec, KvCellGeometryData& data)
{
    const std::vector<std::array<int, 2>>& edges = spec.outline.edges;
    for (size_t e = 0; e < edges.size(); ++e)
    {
        std::vector<int> nodes{edges[e][0], edges[e][1]};
        if (!spec.edgeMidNodes.empty() && spec.edgeMidNodes[e] != none)
        {
            nodes.push_back(spec.edgeMidNodes[e]);
            placeNode(data, nodes[2], average(data.natural, nodes, 2));
        }
        data.edges.push_back(nodes);
    }
}

void buildFaces(const TypeSpec& spec, KvCellGeometryData& data)
{
    for (const std::vector<int>& corners : spec.outline.faces)
    {
        std::vector<int> nodes = corners;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            const int mid = midNodeBetween(data, corners[i], corners[(i + 1) % corners.size()]);
            if (mid != none)
                nodes.push_back(mid);
        }
        if (spec.faceCentres)
        {
            nodes.push_back(int(data.natural.size()));
            placeNode(data, nodes.back(), average(data.natural, corners, corners.size()));
        }
        data.faces.push_back(nodes);
    }
}

// Borders: the end nodes of a line, the edges of a surface cell, the faces of a volume cell.
void buildBorders(const TypeSpec& spec, KvCellGeometryData& data)
{
    if (data.dimension == 1)
    {
        data.borders = {{0}, {1}};
        data.borderCorners = {1, 1};
    }
    else if (data.dimension == 2)
    {
        data.borders = data.edges;
        data.borderCorners.assign(data.edges.size(), 2);
    }
    else
    {
        data.borders = data.faces;
        for (const std::vector<int>& corners : spec.outline.faces)
            data.borderCorners.push_back(int(corners.size()));
    }
}

void placeCentre(KvCellGeometryData& data)
{
    std::vector<int> vertices(size_t(data.numVertices));
    for (int v = 0; v < data.numVertices; ++v)
        vertices[size_t(v)] = v;
    placeNode(data, int(data.natural.size()), average(data.natural, vertices, vertices.size()));
}

KvCellGeometryData build(const TypeSpec& spec)
{
    KvCellGeometryData data;
    data.name = spec.name;
    data.type = spec.type;
    data.dimension = spec.dimension;
    data.naturalDimension = spec.naturalDimension;
    data.isInterface = spec.isInterface;
    data.numVertices = spec.outline.numVertices;
    data.natural = spec.vertexNatural;
    buildEdges(spec, data);
    buildFaces(spec, data);
    if (spec.centre)
        placeCentre(data);
    data.numNodes = int(data.natural.size());
    buildBorders(spec, data);
    return data;
}

const std::array<KvCellGeometryData, KvNumCellTypes>& table()
{
    static const std::array<KvCellGeometryData, KvNumCellTypes> cells = [] {
        std::array<KvCellGeometryData, KvNumCellTypes> built;
        for (const TypeSpec& spec : typeSpecs())
            built[size_t(spec.type)] = build(spec);
        return built;
    }();
    return cells;
}

// Weights of the border's vertices at border coordinates s: the ends of a line, the linear
// line [-1, 1], the linear triangle [0, 1] or the bilinear quadrilateral [-1, 1]^2.
std::array<double, 4> borderVertexWeights(int corners, const arma::vec& s)
{
    switch (corners)
    {
    case 1:
        return {1.0};
    case 2:
        return {0.5 * (1 - s(0)), 0.5 * (1 + s(0))};
    case 3:
        return {1 - s(0) - s(1), s(0), s(1)};
    default:
        return {0.25 * (1 - s(0)) * (1 - s(1)), 0.25 * (1 + s(0)) * (1 - s(1)),
                0.25 * (1 + s(0)) * (1 + s(1)), 0.25 * (1 - s(0)) * (1 + s(1))};
    }
}

} // namespace

KvCellGeometry::KvCellGeometry(KvCellType type)
{
    if (!isKnownType(type))
        throw std::invalid_argument("KvCellGeometry: unknown cell type " + std::to_string(int(type)));
    _data = &table()[size_t(type)];
}

bool KvCellGeometry::isKnownType(int type)
{
    return type >= 0 && type < KvNumCellTypes && table()[size_t(type)].name != nullptr;
}

KvCellType KvCellGeometry::type() const { return _data->type; }
const char* KvCellGeometry::name() const { return _data->name; }
int KvCellGeometry::numNodes() const { return _data->numNodes; }
int KvCellGeometry::dimension() const { return _data->dimension; }
int KvCellGeometry::naturalDimension() const { return _data->naturalDimension; }
bool KvCellGeometry::isInterface() const { return _data->isInterface; }
int KvCellGeometry::numVertices() const { return _data->numVertices; }
int KvCellGeometry::numEdges() const { return int(_data->edges.size()); }
int KvCellGeometry::numEdgeNodes(int edge) const { return int(_data->edges.at(size_t(edge)).size()); }
int KvCellGeometry::edgeNode(int edge, int i) const { return _data->edges.at(size_t(edge)).at(size_t(i)); }
int KvCellGeometry::numFaces() const { return int(_data->faces.size()); }
int KvCellGeometry::numFaceNodes(int face) const { return int(_data->faces.at(size_t(face)).size()); }
int KvCellGeometry::faceNode(int face, int i) const { return _data->faces.at(size_t(face)).at(size_t(i)); }
int KvCellGeometry::numBorders() const { return int(_data->borders.size()); }

int KvCellGeometry::numBorderNodes(int border) const
{
    return int(_data->borders.at(size_t(border)).size());
}

int KvCellGeometry::borderNode(int border, int i) const
{
    return _data->borders.at(size_t(border)).at(size_t(i));
}

arma::vec KvCellGeometry::nodeNaturalCoordinates(int node) const
{
    const Point& point = _data->natural.at(size_t(node));
    return arma::vec(point.data(), arma::uword(_data->naturalDimension));
}

arma::vec KvCellGeometry::borderToNatural(int border, const arma::vec& s) const
{
    if (border < 0 || border >= numBorders())
        throw std::out_of_range("KvCellGeometry::borderToNatural: no border " + std::to_string(border)
                                + " in a " + name());
    if (s.n_elem != arma::uword(dimension() - 1))
        throw std::invalid_argument("KvCellGeometry::borderToNatural: a border point of a "
                                    + std::string(name()) + " has "
                                    + std::to_string(dimension() - 1) + " coordinates, not "
                                    + std::to_string(s.n_elem));
    const int corners = _data->borderCorners[size_t(border)];
    const std::array<double, 4> weights = borderVertexWeights(corners, s);
    arma::vec xi(arma::uword(naturalDimension()), arma::fill::zeros);
    for (int c = 0; c < corners; ++c)
    {
        const Point& corner = _data->natural[size_t(borderNode(border, c))];
        for (arma::uword k = 0; k < xi.n_elem; ++k)
            xi(k) += weights[size_t(c)] * corner[k];
    }
    return xi;
}
