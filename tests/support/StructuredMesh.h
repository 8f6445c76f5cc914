#pragma once

#include "KvCellType.h"

#include <QString>

#include <array>

// Generated meshes for tests: the box [0, size] split into n cells per direction, with cells
// of one continuum type (quadrilaterals and triangles in 2-D, hexahedra in 3-D; two triangles
// per square). The mesh table has node sets and border groups "xmin", "xmax", "ymin", "ymax"
// (and "zmin", "zmax" in 3-D), and numbers only the nodes that cells use.
class StructuredMesh
{
public:
    StructuredMesh(KvCellType type, std::array<int, 3> cells, std::array<double, 3> size);

    // The Lua mesh table, without the enclosing assignment.
    const QString& lua() const { return _lua; }
    int numNodes() const { return _numNodes; }
    int numCells() const { return _numCells; }
    int dimension() const { return _dimension; }

private:
    QString _lua;
    int _numNodes = 0;
    int _numCells = 0;
    int _dimension = 2;
};
