#include "KvpOmCellMeshData.h"

#include "KvCellMesh.h"
#include "KvpCellTypes.h"
#include "KvpOmCellOutline.h"
#include "OpenMesh3D.h"

#include <algorithm>
#include <vector>

namespace {
// The faces that the cells of a definition make and the edges they need: at most one per corner,
// and for a surface whose boundary is one loop or none, by Euler's formula, no more than its
// distinct corners plus its faces. Counts up to the first cell of an unknown type.
struct FaceCounts
{
    size_t faces = 0;
    size_t edges = 0;
};

FaceCounts faceCounts(const int* cells, size_t numVertices)
{
    FaceCounts counts;
    size_t cornerSlots = 0, distinctCorners = 0;
    std::vector<bool> seen(numVertices, false);
    const int* item = cells + 1;
    for (int c = 0; c < cells[0]; ++c) {
        const int n = kvpCellNumNodes(item[0]);
        if (n < 0)
            break;
        const KvpOmCellOutline& outline = KvpOmCellOutline::of(KvCellType(item[0]));
        for (int i = 0; outline.isFace && i < outline.numCorners; ++i) {
            const unsigned node = unsigned(item[2 + i]);
            if (node < numVertices && !seen[node]) {
                seen[node] = true;
                ++distinctCorners;
            }
        }
        counts.faces += outline.isFace ? 1 : 0;
        cornerSlots += outline.isFace ? size_t(outline.numCorners) : 0;
        item += 2 + n;
    }
    counts.edges = std::min(cornerSlots, distinctCorners + counts.faces);
    return counts;
}
}

int KvpOmCellMeshData::addCells(KvCellMesh* mesh, int* cells, KvCellAllocator allocator, QList<KvValueInfo*> infos)
{
    OpenMesh3D* om = OpenMesh3D::mesh(OpenMesh3D::meshId(mesh));
    // Only a batch that at least doubles the faces reserves: exact reserves for many small
    // batches would move the arrays at every one of them.
    if (om && cells && size_t(std::max(cells[0], 0)) >= std::max<size_t>(om->n_faces(), 1)) {
        const FaceCounts counts = faceCounts(cells, om->n_vertices());
        om->reserve(om->n_vertices(), om->n_edges() + counts.edges, om->n_faces() + counts.faces);
    }
    return KvpCellMeshData::addCells(mesh, cells, allocator, infos);
}

int* KvpOmCellMeshData::allocCellNodes(int)
{
    return nullptr;
}

void KvpOmCellMeshData::adjustCellNodes(int) {}

quint64 KvpOmCellMeshData::cellMemory() const
{
    return 0;
}
