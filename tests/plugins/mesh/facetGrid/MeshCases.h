#pragma once

#include "KvCellType.h"

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

// A 2-D mesh given by plain connectivity (nodes and cells numbered from 0): the fixtures of the
// topology tests, written as a Lua mesh table for the loader, and the brute-force answers that the
// half-edge queries must give.
struct MeshCase
{
    struct Cell
    {
        KvCellType type;
        std::vector<int> nodes;  // N nodes, corners first, counter-clockwise
    };

    std::string name;
    std::vector<std::array<double, 2>> nodes;
    std::vector<Cell> cells;

    // `mesh = { nodes = ..., cells = ... }` (numbered from 1, one block per run of cells of one
    // type), followed by the extra Lua statements.
    QString lua(const QString& extra = QString()) const;
    // The E corners of a cell.
    std::vector<int> corners(int cell) const;
};

// The cells of one lattice square: the types and how triangles split it.
struct SquareCells
{
    std::vector<KvCellType> types;  // one quadrilateral type, or two triangle types
    bool otherDiagonal = false;      // triangles on the diagonal from corner 1 to corner 3
};

// An nx by ny grid of unit squares, each filled as cellsOf(i, j) says. Quadratic cells take their
// mid-edge nodes (and centre) at the half steps of the grid; nodes are numbered in order of use.
MeshCase latticeMesh(const std::string& name, int nx, int ny, const std::function<SquareCells(int, int)>& cellsOf);

// The same mesh with moved interior nodes, shuffled node and cell numbers and every cell's corners
// starting at another corner.
MeshCase scrambled(const MeshCase& mesh, unsigned seed);

// The cell across edge e of a cell (from corner e to corner e + 1), or -1 on the boundary.
int expectedAdjacentCell(const MeshCase& mesh, int cell, int edge);

// What the queries around a node must answer.
struct Ring
{
    std::vector<int> cells;
    std::vector<int> nodes;
    bool closed = false;  // an interior corner: the rotation may start at any of its cells
};

// For a corner: its cells and neighbours in clockwise rotation from the boundary (for a closed
// ring from any cell), each neighbour the corner after the node in the cell at the same place
// (on the boundary the first is the end of the boundary edge leaving the node). For an extra node
// on an edge: the last cell that holds it, then the other; inside a cell: that cell; no nodes.
Ring expectedRing(const MeshCase& mesh, int node);
