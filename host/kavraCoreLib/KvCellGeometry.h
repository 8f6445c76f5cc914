#pragma once

#include "KvCellType.h"

#include <armadillo>

struct KvCellGeometryData;

// The reference topology of a cell type: nodes, vertices, edges, faces and borders, with the
// natural coordinates of the nodes. Cheap to construct: it refers to a static table.
//
// Node order, natural coordinates in [-1, 1] (triangles and tetrahedra in [0, 1]):
// - lines: 0 at -1, 1 at +1, then the middle node;
// - quadrilaterals: corners (-1,-1), (1,-1), (1,1), (-1,1), then the mid-edge nodes of edges
//   0-1, 1-2, 2-3, 3-0, then the centre; triangles: (0,0), (1,0), (0,1), then mid-edge nodes
//   of edges 0-1, 1-2, 2-0;
// - hexahedra: corners 0-3 at zeta -1 and 4-7 at zeta +1 in the quadrilateral order, then the
//   mid-edge nodes of the twelve edges in edge order, then the six face centres in face order,
//   then the centre.
// Edge e of a cell with a polygon outline runs from vertex e to vertex e + 1 (mod the vertex
// count); its node list is the two vertices, then its mid-edge node if any.
// Borders are the faces of a volume cell, the edges of a surface cell and the two end nodes of
// a line (border k is node k). Faces are listed so that their corners turn counter-clockwise
// seen from outside a cell of positive Jacobian.
class KvCellGeometry
{
public:
    explicit KvCellGeometry(KvCellType type);
    // True for the numbers that name a cell type.
    static bool isKnownType(int type);

    KvCellType type() const;
    const char* name() const;
    int numNodes() const;
    // Topological dimension of the cell: 1 for lines, 2 for surface cells and 2-D interfaces,
    // 3 for volume cells and 3-D interfaces.
    int dimension() const;
    // Number of natural coordinates of the cell's shape: for an interface that of its mid-plane.
    int naturalDimension() const;
    bool isInterface() const;

    int numVertices() const;
    int numEdges() const;
    int numEdgeNodes(int edge) const;
    int edgeNode(int edge, int i) const;
    int numFaces() const;
    int numFaceNodes(int face) const;
    int faceNode(int face, int i) const;

    int numBorders() const;
    int numBorderNodes(int border) const;
    int borderNode(int border, int i) const;
    // Natural coordinates of node i (lines, surface and volume cells); for an interface those
    // of the node in its mid-plane, which facing nodes share.
    arma::vec nodeNaturalCoordinates(int node) const;
    // Natural coordinates in the cell of the point with border coordinates s on a border
    // (s has dimension() - 1 entries; it is empty for the end of a line).
    arma::vec borderToNatural(int border, const arma::vec& s) const;

private:
    const KvCellGeometryData* _data;
};
