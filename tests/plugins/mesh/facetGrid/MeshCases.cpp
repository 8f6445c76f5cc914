/*
 * Builds the 2-D mesh fixtures of the topology tests and works out, by brute force over plain
 * connectivity, the answers the half-edge queries are checked against. latticeMesh places cells on
 * lattice points counted in half steps, so mid-edge and centre nodes land on whole numbers and
 * neighbouring cells share them through one point-to-number map. scrambled renumbers, shuffles and
 * perturbs such a mesh. expectedAdjacentCell and expectedRing scan every cell, reading its corner
 * ring through corners() and cornerBeside, to find the cell across an edge and the rotation of
 * cells and neighbours around a node.
 */
#include "MeshCases.h"

#include "KvCellGeometry.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>

namespace {
using Point = std::array<int, 2>;  // lattice point in half steps

// A surface cell has as many corners as edges, so the edge count gives the length of the corner
// ring.
int numCorners(KvCellType type)
{
    return KvCellGeometry(type).numEdges();
}

// The corner after (step 1) or before (step -1) node in a cell's corner ring, or -1.
int cornerBeside(const std::vector<int>& corners, int node, int step)
{
    const auto it = std::find(corners.begin(), corners.end(), node);
    if (it == corners.end())
        return -1;
    const int n = int(corners.size());
    // Adding n before the modulo keeps the index non-negative: at position 0 with step -1 in a
    // ring of 3, (0 - 1 + 3) % 3 = 2, the last corner.
    return corners[size_t((int(it - corners.begin()) + step + n) % n)];
}

// The lattice points of a cell of the type with these corners: corners, mid-edge points, centre.
std::vector<Point> cellPoints(KvCellType type, const std::vector<Point>& corners)
{
    const KvCellGeometry geometry(type);
    const int e = geometry.numEdges(), n = geometry.numNodes();
    std::vector<Point> points = corners;
    // The nodes beyond the corners decide the layout: with 3 edges and 6 nodes the 3 extra nodes
    // are the edge midpoints; with 4 edges and 9 nodes the 5 extra nodes are 4 midpoints plus a
    // centre; with no extra nodes only the corners remain.
    if (n - e >= e)
        for (int i = 0; i < e; ++i) {
            const Point& a = corners[size_t(i)];
            const Point& b = corners[size_t((i + 1) % e)];
            // Corners lie on even lattice coordinates, so halving the sum of two of them is exact.
            points.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2});
        }
    if (n - e == e + 1)
        points.push_back({(corners[0][0] + corners[2][0]) / 2, (corners[0][1] + corners[2][1]) / 2});
    // Any other node count has no layout here and stops the fixture with an exception.
    if (int(points.size()) != n)
        throw std::logic_error("no lattice layout for this cell type");
    return points;
}
}

// Node numbers get 1 added for Lua; 17 significant digits keep a scrambled coordinate unchanged
// when the table is read back.
QString MeshCase::lua(const QString& extra) const
{
    QStringList nodeList, blocks;
    for (const auto& p : nodes)
        nodeList << QStringLiteral("{%1,%2}").arg(p[0], 0, 'g', 17).arg(p[1], 0, 'g', 17);
    // The inner loop advances c over one run of a single type, so a type that comes back after
    // another type opens a new block.
    for (size_t c = 0; c < cells.size();) {
        QStringList numbers;
        const KvCellType type = cells[c].type;
        for (; c < cells.size() && cells[c].type == type; ++c)
            for (int node : cells[c].nodes)
                numbers << QString::number(node + 1);
        blocks << QStringLiteral("{type = %1, nodes = {%2}}").arg(int(type)).arg(numbers.join(','));
    }
    return QStringLiteral("mesh = {\n nodes = {%1},\n cells = {%2},\n}\n%3")
        .arg(nodeList.join(','), blocks.join(",\n"), extra);
}

std::vector<int> MeshCase::corners(int cell) const
{
    const Cell& c = cells[size_t(cell)];
    // Corners come first in a cell's node list, so the first E nodes are the corner ring.
    return std::vector<int>(c.nodes.begin(), c.nodes.begin() + numCorners(c.type));
}

MeshCase latticeMesh(const std::string& name, int nx, int ny, const std::function<SquareCells(int, int)>& cellsOf)
{
    MeshCase mesh;
    mesh.name = name;
    std::map<Point, int> numbers;
    // A lattice point met before returns its number; a new one is appended at half its lattice
    // coordinates, so numbering follows first use.
    auto nodeOf = [&](const Point& p) {
        const auto it = numbers.find(p);
        if (it != numbers.end())
            return it->second;
        mesh.nodes.push_back({p[0] / 2.0, p[1] / 2.0});
        return numbers[p] = int(mesh.nodes.size()) - 1;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const Point p0{2 * i, 2 * j}, p1{2 * i + 2, 2 * j}, p2{2 * i + 2, 2 * j + 2}, p3{2 * i, 2 * j + 2};
            const SquareCells square = cellsOf(i, j);
            std::vector<std::vector<Point>> outlines;
            // One type fills the square with a counter-clockwise quadrilateral; two types split it
            // into triangles along p1 to p3 when otherDiagonal is set, otherwise along p0 to p2.
            if (square.types.size() == 1)
                outlines = {{p0, p1, p2, p3}};
            else if (square.otherDiagonal)
                outlines = {{p0, p1, p3}, {p1, p2, p3}};
            else
                outlines = {{p0, p1, p2}, {p0, p2, p3}};
            for (size_t t = 0; t < outlines.size(); ++t) {
                MeshCase::Cell cell{square.types[t], {}};
                for (const Point& p : cellPoints(cell.type, outlines[t]))
                    cell.nodes.push_back(nodeOf(p));
                mesh.cells.push_back(cell);
            }
        }
    return mesh;
}

MeshCase scrambled(const MeshCase& mesh, unsigned seed)
{
    // A fixed seed makes the scramble the same on every run.
    std::mt19937 random(seed);
    MeshCase result = mesh;
    result.name = mesh.name + "Scrambled";
    // renumber maps each old node number to its new one: the identity, then shuffled.
    std::vector<int> renumber(mesh.nodes.size());
    for (size_t i = 0; i < renumber.size(); ++i)
        renumber[i] = int(i);
    std::shuffle(renumber.begin(), renumber.end(), random);
    std::uniform_real_distribution<double> shift(-0.15, 0.15);
    double xMax = 0.0, yMax = 0.0;
    for (const auto& p : mesh.nodes)
        xMax = std::max(xMax, p[0]), yMax = std::max(yMax, p[1]);
    for (size_t i = 0; i < mesh.nodes.size(); ++i) {
        auto p = mesh.nodes[i];
        // Only nodes strictly inside the bounding box move, by at most 0.15 each way, so boundary
        // nodes stay on the borders the model's boundary conditions refer to.
        if (p[0] > 0 && p[0] < xMax && p[1] > 0 && p[1] < yMax)
            p = {p[0] + shift(random), p[1] + shift(random)};
        // The moved point is stored under the node's new number.
        result.nodes[size_t(renumber[i])] = p;
    }
    std::shuffle(result.cells.begin(), result.cells.end(), random);
    for (MeshCase::Cell& cell : result.cells) {
        for (int& node : cell.nodes)
            node = renumber[size_t(node)];
        // Linear cells only: turning the corners would misplace mid-edge nodes.
        const int e = numCorners(cell.type);
        // Rotating the ring by 0 to e - 1 places keeps it counter-clockwise while changing its
        // first corner.
        if (int(cell.nodes.size()) == e)
            std::rotate(cell.nodes.begin(), cell.nodes.begin() + std::uniform_int_distribution<int>(0, e - 1)(random),
                        cell.nodes.end());
    }
    return result;
}

// A neighbour oriented alike runs the shared edge the other way, so the cell across a to b is the
// one whose corner after b is a; the first such cell is returned.
int expectedAdjacentCell(const MeshCase& mesh, int cell, int edge)
{
    const std::vector<int> own = mesh.corners(cell);
    const int a = own[size_t(edge)], b = own[size_t(edge + 1) % own.size()];
    for (int other = 0; other < int(mesh.cells.size()); ++other)
        if (other != cell && cornerBeside(mesh.corners(other), b, 1) == a)
            return other;
    return -1;
}

Ring expectedRing(const MeshCase& mesh, int node)
{
    Ring ring;
    std::vector<int> holding;  // cells that hold the node as a corner, and the others
    bool corner = false;
    for (int c = 0; c < int(mesh.cells.size()); ++c) {
        const std::vector<int>& nodes = mesh.cells[size_t(c)].nodes;
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            continue;
        holding.push_back(c);
        corner = corner || cornerBeside(mesh.corners(c), node, 1) >= 0;
    }
    // A node that is a corner of no cell is a mid-edge or centre node: its holding cells are
    // listed from the highest cell number down, with no neighbours and an open ring.
    if (!corner) {
        ring.cells.assign(holding.rbegin(), holding.rend());
        return ring;
    }
    // The cell whose corner before the node is `before`, or -1.
    auto cellAfter = [&](int before) {
        for (int c : holding)
            if (cornerBeside(mesh.corners(c), node, -1) == before)
                return c;
        return -1;
    };
    // Start after the boundary: at the cell whose edge into the node has no cell on the other side.
    int first = holding.front();
    for (int c : holding) {
        const int before = cornerBeside(mesh.corners(c), node, -1);
        bool covered = false;
        for (int other : holding)
            covered = covered || cornerBeside(mesh.corners(other), node, 1) == before;
        if (!covered) {
            first = c;
            ring.nodes.push_back(before);
        }
    }
    // No uncovered edge means the node is interior and the ring is closed.
    ring.closed = ring.nodes.empty();
    // Each step goes to the cell whose corner before the node is this cell's corner after it; the
    // walk ends when no such cell exists, or for a closed ring on returning to the first cell (the
    // empty-cells check lets the first step through).
    for (int c = first; c >= 0 && !(ring.closed && !ring.cells.empty() && c == first);) {
        ring.cells.push_back(c);
        const int next = cornerBeside(mesh.corners(c), node, 1);
        ring.nodes.push_back(next);
        c = cellAfter(next);
    }
    return ring;
}
