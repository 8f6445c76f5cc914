/*
 * Builds a structured box mesh and turns it into a Lua table string. Cells are walked over an
 * integer lattice whose step is half a cell for quadratic types. Each cell's nodes are placed by
 * offsets taken from the cell's natural coordinates. Lattice points are numbered in order of first
 * use, so points shared by neighbouring cells get one number. Coordinates are then scaled to the
 * box size, and for each boundary plane the nodes on it and the cell borders lying wholly in it
 * are listed.
 */
#include "StructuredMesh.h"

#include "KvCellGeometry.h"

#include <QMap>
#include <QStringList>

#include <cmath>
#include <map>
#include <vector>

namespace {
bool quadratic(const KvCellGeometry& g)
{
    // Quadratic means the cell has more nodes than vertices, the extra ones being mid-side nodes.
    return g.numNodes() > g.numVertices();
}

bool triangle(KvCellType type)
{
    return type == KvTri3 || type == KvTri6;
}

// Lattice offsets (in steps of the lattice) of the nodes of a cell: natural coordinates in
// [-1, 1] map to 0..k; the second triangle of a square is the first one turned half round.
std::vector<std::array<int, 3>> nodeOffsets(const KvCellGeometry& g, int k, bool secondTriangle)
{
    std::vector<std::array<int, 3>> offsets;
    for (int i = 0; i < g.numNodes(); ++i) {
        const arma::vec xi = g.nodeNaturalCoordinates(i);
        std::array<int, 3> o{0, 0, 0};
        for (arma::uword d = 0; d < xi.n_elem; ++d) {
            // Triangle coordinates are used as they are, in [0, 1]; other types map from [-1, 1],
            // so with k = 2 the values -1, 0 and 1 give offsets 0, 1 and 2.
            const double unit = triangle(g.type()) ? xi(d) : (xi(d) + 1.0) / 2.0;
            // lround takes up rounding error in the natural coordinates, so equal points always
            // get equal integer keys.
            o[d] = int(std::lround((secondTriangle ? 1.0 - unit : unit) * k));
        }
        offsets.push_back(o);
    }
    return offsets;
}
}

StructuredMesh::StructuredMesh(KvCellType type, std::array<int, 3> cells, std::array<double, 3> size)
{
    const KvCellGeometry g(type);
    _dimension = g.dimension();
    // k is the number of lattice steps per cell: 2 puts quadratic mid-side nodes on lattice
    // points, 1 is enough for linear cells.
    const int k = quadratic(g) ? 2 : 1;
    // In 2-D, cells[2] is ignored and a single layer is built.
    const int nz = _dimension == 3 ? cells[2] : 1;
    std::map<std::array<int, 3>, int> number;  // lattice point -> node number from 1
    std::vector<std::array<int, 3>> points;
    QStringList cellNodes;
    std::vector<std::vector<std::array<int, 3>>> cellPoints;
    // Returns the number of a lattice point, appending the point on first sight; numbers start at
    // 1 and follow first use.
    auto nodeOf = [&](const std::array<int, 3>& p) {
        auto it = number.find(p);
        if (it != number.end())
            return it->second;
        points.push_back(p);
        return number[p] = int(points.size());
    };
    for (int l = 0; l < nz; ++l)
        for (int j = 0; j < cells[1]; ++j)
            for (int i = 0; i < cells[0]; ++i)
                for (int t = 0; t < (triangle(type) ? 2 : 1); ++t) {
                    std::vector<std::array<int, 3>> cell;
                    for (const auto& o : nodeOffsets(g, k, t == 1))
                        cell.push_back({k * i + o[0], k * j + o[1], _dimension == 3 ? k * l + o[2] : 0});
                    QStringList ids;
                    for (const auto& p : cell)
                        ids << QString::number(nodeOf(p));
                    cellNodes << ids.join(",");
                    cellPoints.push_back(cell);
                }
    _numNodes = int(points.size());
    _numCells = cellNodes.size();

    // The largest lattice index per direction: for example, 2 quadratic cells along x give 4.
    const int last[3] = {k * cells[0], k * cells[1], k * nz};
    // Coordinate is size times index over last; for size 1, index 1 and last 4 this gives 0.25.
    auto coordinate = [&](const std::array<int, 3>& p, int d) { return size[size_t(d)] * p[size_t(d)] / last[d]; };
    QStringList nodes;
    for (const auto& p : points) {
        QStringList xyz;
        for (int d = 0; d < _dimension; ++d)
            xyz << QString::number(coordinate(p, d), 'g', 17);
        nodes << "{" + xyz.join(",") + "}";
    }
    const char* planeNames[3][2] = {{"xmin", "xmax"}, {"ymin", "ymax"}, {"zmin", "zmax"}};
    QStringList nodeSets, borders;
    for (int d = 0; d < _dimension; ++d)
        for (int side = 0; side < 2; ++side) {
            // The min side is lattice index 0, the max side is the last index.
            const int plane = side == 0 ? 0 : last[d];
            QStringList setNodes, groupBorders;
            for (const auto& p : points)
                if (p[size_t(d)] == plane)
                    setNodes << QString::number(number[p]);
            for (int c = 0; c < _numCells; ++c)
                for (int b = 0; b < g.numBorders(); ++b) {
                    bool onPlane = true;
                    // A border counts only when every one of its nodes lies on the plane; cells
                    // and borders are written numbered from 1.
                    for (int n = 0; n < g.numBorderNodes(b); ++n)
                        onPlane = onPlane && cellPoints[size_t(c)][size_t(g.borderNode(b, n))][size_t(d)] == plane;
                    if (onPlane)
                        groupBorders << QString("%1,%2").arg(c + 1).arg(b + 1);
                }
            nodeSets << QString("%1 = {%2}").arg(planeNames[d][side], setNodes.join(","));
            borders << QString("%1 = {%2}").arg(planeNames[d][side], groupBorders.join(","));
        }
    // Each arg call fills the lowest remaining placeholder, so %1 to %5 are filled in order:
    // nodes, type as its integer value, cells, node sets, borders.
    _lua = QString("{\n  nodes = {%1},\n  cells = {{type = %2, nodes = {%3}}},\n  nodeSets = {%4},\n  borders = {%5},\n}")
               .arg(nodes.join(","))
               .arg(int(type))
               .arg(cellNodes.join(","), nodeSets.join(", "), borders.join(", "));
}
