#pragma once

#include "KvCellType.h"

#include <vector>

// How the cells of one type sit in the half-edge mesh, taken from the host geometry of the type:
// the first E nodes (E = its edge count) are the corners of its face, in order; every further
// node is an extra node that hangs off the edge holding it as mid-edge node, or off the face.
// Only surface cells of 3 to N edges make a face: lines and volume cells do not.
struct KvpOmCellOutline
{
    bool isFace = false;
    int numCorners = 0;                // E
    int numExtraNodes = 0;             // N - E, 0 when E >= N
    std::vector<int> extraNodeEdges;   // per extra node: the edge it lies on, or -1 inside the face

    // The outline of a type; a number that names no type has no face.
    static const KvpOmCellOutline& of(KvCellType type);
};
