#pragma once

#include "KvCellGeometry.h"

#include <armadillo>

#include <vector>

// Helpers shared by the reference-cell tests.

// The cell types that have their own shape: lines, surface and volume cells.
const std::vector<KvCellType>& continuumShapeTypes();

// The node list of a border.
std::vector<int> borderNodes(const KvCellGeometry& geometry, int border);

// The number of vertices that lead a node list: the corners of an edge, face or border.
int numCorners(const KvCellGeometry& geometry, const std::vector<int>& nodes);

// The edge joining two vertices, or -1.
int edgeBetween(const KvCellGeometry& geometry, int a, int b);

// Points strictly inside a cell without interface, from a fixed seed.
std::vector<arma::vec> interiorPoints(const KvCellGeometry& geometry, int count);

// Mean of the vertices' natural coordinates.
arma::vec vertexCentroid(const KvCellGeometry& geometry);

// Border coordinates of node i of a border in the border's own reference cell (the empty point
// of a line end, the line [-1, 1], the triangle [0, 1] or the quadrilateral [-1, 1]^2): corners
// in order, a mid-edge node between the corners of its edge, a centre node at the centre.
arma::vec borderReferenceNode(const KvCellGeometry& geometry, int border, int i);

// The centre of a border in border coordinates.
arma::vec borderCentre(const KvCellGeometry& geometry, int border);
