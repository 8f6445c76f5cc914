#pragma once

// The host's numbering of cell types. Numbers 3, 12, 19, 20 and 24 are unused.
enum KvCellType : int
{
    KvLine2 = 0,          // line, 2 nodes
    KvLine3 = 1,          // line, 2 end nodes and a middle node
    KvPointPair = 2,      // 2 facing points (zero-length interface)
    KvQuad4 = 4,
    KvQuad8 = 5,
    KvQuad9 = 6,
    KvTri3 = 7,
    KvTri6 = 8,
    KvInterface4 = 9,     // 2-D interface: nodes 0-1 on one face, 3-2 on the other
    KvInterface6 = 10,    // KvInterface4 with mid-plane nodes 4 (between 0 and 3) and 5 (between 1 and 2)
    KvInterface6Q = 11,   // 2-D interface of quadratic lines: 0-1 (mid 4) and 3-2 (mid 5)
    KvHex8 = 13,
    KvHex20 = 14,
    KvHex27 = 15,
    KvTet4 = 16,
    KvInterface8 = 17,    // 3-D interface: quadrilateral 0-3 faces quadrilateral 4-7, node j faces j + 4
    KvInterface12T = 18,  // 3-D interface of quadratic triangles: corners 0-2 face 3-5, then the
                          // mid-edge nodes 6-8 of 0-1, 1-2, 2-0 and 9-11 of 3-4, 4-5, 5-3
    KvWedge6 = 21,
    KvInterface9T = 22,   // 3-D triangle interface 0-2 / 3-5 with mid-plane nodes 6-8
    KvInterface12 = 23,   // 3-D quadrilateral interface 0-3 / 4-7 with mid-plane nodes 8-11
    KvTet10 = 25,
    KvInterface6T = 26,   // 3-D triangle interface: 0-2 faces 3-5
    KvWedge15 = 27,
    KvHQuad4 = 28,        // hierarchical quadrilateral
    KvHHex8 = 29,         // hierarchical hexahedron
    KvHInterface4 = 30,   // hierarchical 2-D interface
    KvHInterface8 = 31,   // hierarchical 3-D interface
    KvNumCellTypes = 32
};
