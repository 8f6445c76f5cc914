/*
 * Builds, on the first lookup, a table of how each host cell type sits in the half-edge mesh,
 * taken from that type's host geometry, and serves it by type number.
 */
#include "KvpOmCellOutline.h"

#include "KvCellGeometry.h"

#include <algorithm>
#include <array>

namespace {
// The edge whose mid-edge node is node, or -1.
int edgeHolding(const KvCellGeometry& geometry, int node)
{
    // Only an edge with more than two nodes has a mid-edge node, and that node is its third (index
    // 2).
    for (int e = 0; e < geometry.numEdges(); ++e)
        if (geometry.numEdgeNodes(e) > 2 && geometry.edgeNode(e, 2) == node)
            return e;
    return -1;
}

KvpOmCellOutline outlineOf(int type)
{
    KvpOmCellOutline outline;
    if (!KvCellGeometry::isKnownType(type))
        return outline;
    const KvCellGeometry geometry{KvCellType(type)};
    // The edge count is used as the corner count: a 6-node cell with 3 edges has corners 0 to 2
    // and extra nodes 3 to 5.
    const int corners = geometry.numEdges();
    outline.numCorners = corners;
    outline.numExtraNodes = std::max(geometry.numNodes() - corners, 0);
    // A face needs at least three corners and at least as many nodes as corners, so that the
    // corners never index past the nodes.
    outline.isFace = geometry.dimension() == 2 && corners >= 3 && corners <= geometry.numNodes();
    for (int j = 0; j < outline.numExtraNodes; ++j)
        outline.extraNodeEdges.push_back(edgeHolding(geometry, corners + j));
    return outline;
}

std::array<KvpOmCellOutline, KvNumCellTypes> allOutlines()
{
    std::array<KvpOmCellOutline, KvNumCellTypes> outlines;
    for (int type = 0; type < KvNumCellTypes; ++type)
        outlines[size_t(type)] = outlineOf(type);
    return outlines;
}
}

const KvpOmCellOutline& KvpOmCellOutline::of(KvCellType type)
{
    // Built once and then kept; a type outside 0 to KvNumCellTypes - 1, negative ones included
    // through the unsigned cast, gets the empty outline.
    static const std::array<KvpOmCellOutline, KvNumCellTypes> outlines = allOutlines();
    static const KvpOmCellOutline none;
    return unsigned(type) < unsigned(KvNumCellTypes) ? outlines[size_t(type)] : none;
}
