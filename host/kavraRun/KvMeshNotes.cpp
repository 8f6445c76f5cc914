/*
 * Checks a mesh for three problems and returns a note for each one found: separate nodes at one
 * place with no interface cell between them, 2-D cells whose corners run clockwise, and nodes that
 * no cell uses. positions reads the node coordinates in metres into a flat array once. nodeUse
 * marks the nodes used by any cell and by any interface cell, and both results feed the notes.
 * Coincident nodes are found with a hashed grid rather than by comparing all pairs.
 * coincidentPairs keys each candidate node by its grid cell and the nearby cells, inBuckets groups
 * the keys by a counting sort, and only nodes in one bucket are compared.
 */
#include "KvMeshNotes.h"

#include "KvCell.h"
#include "KvCellGeometry.h"
#include "KvElementMesh.h"
#include "KvLogCategory.h"
#include "KvValueAccessor.h"
#include "Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {
// Notes list at most this many numbers; firstFew adds "..." after them.
const int listed = 5;
// Nodes closer than this fraction of the mesh's size are at the same place.
const double samePlace = 1e-8;

// The first few numbers (0-based, written from 1), then "..." when there are more.
template <typename Item>
QString firstFew(const std::vector<Item>& items, QString (*text)(const Item&))
{
    QStringList texts;
    for (size_t i = 0; i < items.size() && i < size_t(listed); ++i)
        texts << text(items[i]);
    if (items.size() > size_t(listed))
        texts << QStringLiteral("...");
    return texts.join(", ");
}

QString numberText(const int& item)
{
    return QString::number(item + 1);
}

QString pairText(const std::pair<int, int>& item)
{
    return QStringLiteral("%1 and %2").arg(item.first + 1).arg(item.second + 1);
}

struct NodeUse
{
    std::vector<char> used;       // by some cell
    std::vector<char> interface;  // by an interface cell
};

NodeUse nodeUse(const KvElementMesh& mesh)
{
    // Node numbers outside the mesh are skipped. A node shared by an interface cell and an
    // ordinary cell is marked as interface, which keeps it out of the coincident check.
    NodeUse use{std::vector<char>(size_t(mesh.numNodes()), 0), std::vector<char>(size_t(mesh.numNodes()), 0)};
    for (int c = 0; c < mesh.numCells(); ++c) {
        const KvCell* cell = mesh.cell(c);
        const bool interface = cell->geometry().isInterface();
        for (int i = 0; i < cell->numNodes(); ++i) {
            const size_t node = size_t(cell->node(i));
            if (node >= use.used.size())
                continue;
            use.used[node] = 1;
            use.interface[node] |= char(interface);
        }
    }
    return use;
}

// The positions as a flat array, dimension per node.
std::vector<double> positions(const KvElementMesh& mesh, int& dimension)
{
    // Without an accessor, X stays empty and dimension stays 0, and the coincident and clockwise
    // checks then find nothing.
    const std::unique_ptr<KvValueAccessor> coords(mesh.nodeCoordAccessor(Unit("m"), KvLogCategory("KavraNotes")));
    if (!coords)
        return {};
    dimension = coords->valueSize();
    std::vector<double> X(size_t(mesh.numNodes()) * size_t(dimension));
    for (int n = 0; n < mesh.numNodes(); ++n)
        std::copy_n(coords->value(n), dimension, X.begin() + std::ptrdiff_t(n) * dimension);
    return X;
}

// The keys grouped by a hash of theirs, bucket b from starts[b] to starts[b + 1] (a counting sort:
// two passes, where sorting the keys would take twenty).
std::vector<std::pair<uint64_t, int>> inBuckets(const std::vector<std::pair<uint64_t, int>>& keys,
                                                std::vector<int>& starts)
{
    // The bucket count is the smallest power of two not below the number of keys, so masking with
    // numBuckets - 1 gives the bucket: 5 keys give 8 buckets and mask 7. starts counts keys per
    // bucket one place on, then becomes prefix sums, and next hands out each bucket's slots in
    // turn.
    size_t numBuckets = 1;
    while (numBuckets < keys.size())
        numBuckets *= 2;
    const auto bucketOf = [numBuckets](uint64_t key) {
        // Mixes the upper bits into the lower ones before masking, so that the second and third
        // 21-bit fields of the key also change the bucket.
        key = (key ^ (key >> 31)) * 0xbf58476d1ce4e5b9ULL;
        return size_t(key ^ (key >> 29)) & (numBuckets - 1);
    };
    starts.assign(numBuckets + 1, 0);
    for (const auto& key : keys)
        ++starts[bucketOf(key.first) + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<int> next(starts.begin(), starts.end() - 1);
    std::vector<std::pair<uint64_t, int>> grouped(keys.size());
    for (const auto& key : keys)
        grouped[size_t(next[bucketOf(key.first)]++)] = key;
    return grouped;
}

// Pairs (a < b) of candidate nodes within tolerance of each other in every coordinate. Each
// node goes into its cell of a grid 1024 times the tolerance, and into the neighbouring cells
// it lies within tolerance of, so that any such pair shares a cell.
std::vector<std::pair<int, int>> coincidentPairs(const std::vector<double>& X, int dimension,
                                                 const std::vector<char>& candidate)
{
    const size_t n = candidate.size();
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0}, sizeSquared = 0.0;
    // The bounding box covers every node, candidate or not. The tolerance is 1e-8 times its
    // diagonal: a mesh 100 m across has tolerance 1e-6 m and grid cells of 1.024e-3 m.
    for (int k = 0; k < dimension && n > 0; ++k) {
        low[k] = high[k] = X[size_t(k)];
        for (size_t i = 1; i < n; ++i) {
            low[k] = std::min(low[k], X[i * size_t(dimension) + size_t(k)]);
            high[k] = std::max(high[k], X[i * size_t(dimension) + size_t(k)]);
        }
        sizeSquared += (high[k] - low[k]) * (high[k] - low[k]);
    }
    const double tolerance = samePlace * std::sqrt(sizeSquared), cellSize = 1024.0 * tolerance;
    std::vector<std::pair<uint64_t, int>> keys;
    // A mesh with no nodes or a single point has zero size and gives no pairs.
    if (!(tolerance > 0.0))
        return {};
    keys.reserve(n + n / 64);
    for (size_t i = 0; i < n; ++i) {
        if (!candidate[i])
            continue;
        int64_t cell[3] = {0, 0, 0};
        int near[3] = {0, 0, 0};
        for (int k = 0; k < dimension; ++k) {
            const double s = (X[i * size_t(dimension) + size_t(k)] - low[k]) / cellSize;
            cell[k] = int64_t(std::floor(s));
            const double within = s - double(cell[k]);
            // near is -1 within tolerance of the cell's lower face, +1 within tolerance of its
            // upper face and 0 otherwise; one neighbour per axis suffices because a grid cell is
            // 1024 tolerances wide.
            near[k] = within * cellSize < tolerance ? -1 : (1.0 - within) * cellSize < tolerance ? 1 : 0;
        }
        // Each combination shifts a subset of axes to the near neighbour. It is kept only if every
        // shifted axis has one and no index goes below 0, so a node far from all faces gets one
        // key and one at a corner up to eight. Axes beyond dimension never shift.
        for (int combination = 0; combination < 8; ++combination) {
            uint64_t key = 0;
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const bool shifted = (combination >> k) & 1;
                valid = valid && (!shifted || near[k] != 0);
                const int64_t c = cell[k] + (shifted ? near[k] : 0);
                valid = valid && c >= 0;
                // An axis spans at most the diagonal, about 97657 grid cells, which fits the 21
                // bits given to each axis.
                key |= uint64_t(c & 0x1fffff) << (21 * k);
            }
            if (valid)
                keys.emplace_back(key, int(i));
        }
    }
    std::vector<int> starts;
    keys = inBuckets(keys, starts);
    std::vector<std::pair<int, int>> pairs;
    // Within a bucket only equal full keys are compared, since different grid cells may share a
    // bucket; every axis must then lie within tolerance.
    for (size_t bucket = 0; bucket + 1 < starts.size(); ++bucket)
        for (int a = starts[bucket]; a < starts[bucket + 1]; ++a)
            for (int b = a + 1; b < starts[bucket + 1]; ++b) {
                const size_t i = size_t(keys[size_t(a)].second), j = size_t(keys[size_t(b)].second);
                bool close = keys[size_t(a)].first == keys[size_t(b)].first;
                for (int k = 0; k < dimension; ++k)
                    close = close && std::fabs(X[i * size_t(dimension) + size_t(k)] - X[j * size_t(dimension) + size_t(k)])
                                         <= tolerance;
                if (close)
                    pairs.emplace_back(int(std::min(i, j)), int(std::max(i, j)));
            }
    // A pair that shares several grid cells is found once for each of them; sorting and unique
    // leave one.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

QString coincidentNote(const std::vector<double>& X, int dimension, const NodeUse& use)
{
    // Unused nodes have their own note, and a pair joined by interface cells is what the note asks
    // for, so both kinds are left out.
    std::vector<char> candidate(use.used.size());
    for (size_t i = 0; i < candidate.size(); ++i)
        candidate[i] = char(use.used[i] && !use.interface[i]);
    const std::vector<std::pair<int, int>> pairs = coincidentPairs(X, dimension, candidate);
    if (pairs.empty())
        return QString();
    return QStringLiteral("nodes at the same place that no cell joins: %1 pairs (nodes %2); the cells on either "
                          "side are not connected and no solute passes between them: merge such nodes, or join them "
                          "by interface cells")
        .arg(pairs.size())
        .arg(firstFew(pairs, pairText));
}

// Twice the signed area of a cell's corner polygon.
double signedArea(const KvCell& cell, const std::vector<double>& X)
{
    // Shoelace sum over the first numVertices nodes, reading two coordinates per node; positive
    // for counter-clockwise corners. The unit square numbered counter-clockwise gives +2.
    const int corners = cell.geometry().numVertices();
    double sum = 0.0;
    for (int i = 0; i < corners; ++i) {
        const size_t a = size_t(cell.node(i)) * 2, b = size_t(cell.node((i + 1) % corners)) * 2;
        sum += X[a] * X[b + 1] - X[b] * X[a + 1];
    }
    return sum;
}

QString clockwiseNote(const KvElementMesh& mesh, const std::vector<double>& X, int dimension)
{
    // The area test needs two coordinates per node, so only a 2-D mesh is checked.
    if (dimension != 2)
        return QString();
    std::vector<int> clockwise;
    int surfaceCells = 0;
    for (int c = 0; c < mesh.numCells(); ++c) {
        const KvCell* cell = mesh.cell(c);
        const KvCellGeometry geometry = cell->geometry();
        // Only non-interface 2-D cells count, both in the clockwise list and in the total.
        if (geometry.dimension() != 2 || geometry.isInterface())
            continue;
        ++surfaceCells;
        if (signedArea(*cell, X) < 0.0)
            clockwise.push_back(c);
    }
    if (clockwise.empty())
        return QString();
    return QStringLiteral("corners numbered clockwise: %1 of the %2 surface cells (cells %3); their borders are "
                          "numbered clockwise too, so a border number chosen for counter-clockwise cells names "
                          "another edge")
        .arg(clockwise.size())
        .arg(surfaceCells)
        .arg(firstFew(clockwise, numberText));
}

QString unusedNote(const NodeUse& use)
{
    std::vector<int> unused;
    for (size_t i = 0; i < use.used.size(); ++i)
        if (!use.used[i])
            unused.push_back(int(i));
    if (unused.empty())
        return QString();
    return QStringLiteral("nodes that belong to no cell: %1 (nodes %2); no equation holds them and they keep their "
                          "initial values")
        .arg(unused.size())
        .arg(firstFew(unused, numberText));
}
}

QStringList kvMeshNotes(const KvElementMesh& mesh)
{
    int dimension = 0;
    const std::vector<double> X = positions(mesh, dimension);
    const NodeUse use = nodeUse(mesh);
    QStringList notes;
    // All three notes are built, then the empty ones are dropped, keeping the order coincident,
    // clockwise, unused.
    for (const QString& note : {coincidentNote(X, dimension, use), clockwiseNote(mesh, X, dimension), unusedNote(use)})
        if (!note.isEmpty())
            notes << note;
    return notes;
}
