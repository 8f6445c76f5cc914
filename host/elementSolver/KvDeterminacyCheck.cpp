/*
 * Turns an assembled system's undetermined unknowns into reasons the modeller can read.
 * undeterminedFacingNodes collects the facing node pairs of active interface cells whose unknowns
 * are both carried. It keeps the pairs whose matrix columns are equal to a relative tolerance and
 * names up to three of them, with a total count. dependentUnknowns only formats the unknowns a
 * factorisation reported. Both name unknowns through names, which maps unknown u to node u /
 * numSpecies + 1 and species u % numSpecies + 1.
 */
#include "KvDeterminacyCheck.h"

#include "KvCell.h"
#include "KvCellMesh.h"
#include "KvSparsePattern.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {
// Columns closer than this, relative to their largest entry, are taken as equal: the
// system cannot tell the two unknowns apart.
constexpr double equalColumns = 1e-10;
// listed caps how many unknowns names spells out; pairsListed caps how many facing pairs one
// message names.
constexpr int listed = 10;
constexpr int pairsListed = 3;
}

KvDeterminacyCheck::KvDeterminacyCheck(const KvSparsePattern& pattern, int numBlocks, int numSpecies)
    : _pattern(pattern), _numBlocks(numBlocks), _numSpecies(numSpecies)
{
}

QString KvDeterminacyCheck::names(const std::vector<int>& unknowns, int numSpecies)
{
    QStringList names;
    // Example with numSpecies 2: unknown 5 prints as "3 (species 2)", since 5 / 2 + 1 = 3 and 5 %
    // 2 + 1 = 2; with one species it prints as "6".
    for (std::size_t i = 0; i < unknowns.size() && i < std::size_t(listed); ++i) {
        const int u = unknowns[i];
        names << (numSpecies > 1 ? QStringLiteral("%1 (species %2)").arg(u / numSpecies + 1).arg(u % numSpecies + 1)
                                 : QString::number(u + 1));
    }
    // With 13 unknowns, ten are named, followed by "and 3 more".
    if (unknowns.size() > std::size_t(listed))
        names << QStringLiteral("and %1 more").arg(unknowns.size() - std::size_t(listed));
    return names.join(", ");
}

QString KvDeterminacyCheck::unknownName(int u) const
{
    return names({u}, _numSpecies);
}

namespace {
// The local node pairs of an interface cell type that face each other: they share their place
// in the mid-plane.
std::vector<std::pair<int, int>> facingLocalPairs(const KvCellGeometry& geometry, int numNodes)
{
    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a < numNodes; ++a)
        for (int b = a + 1; b < numNodes; ++b)
            if (arma::all(geometry.nodeNaturalCoordinates(a) == geometry.nodeNaturalCoordinates(b)))
                pairs.emplace_back(a, b);
    return pairs;
}
}

std::vector<KvDeterminacyCheck::FacingPair> KvDeterminacyCheck::facingPairs(const KvCellMesh& mesh,
                                                                            const std::vector<char>& carried) const
{
    std::vector<FacingPair> pairs;
    // Keys are ordered (smaller, larger), so a pair of unknowns reached from several cells or in
    // either order is listed once, under the first cell met.
    std::set<std::pair<int, int>> seen;
    // Facing local pairs depend on the cell type alone, so they are found once per type and
    // reused.
    std::map<KvCellType, std::vector<std::pair<int, int>>> localPairs;
    for (int id = 0; id < mesh.numCells(); ++id) {
        const KvCell* cell = mesh.cell(id);
        if (!cell || !cell->isActive() || !cell->geometry().isInterface())
            continue;
        auto type = localPairs.find(cell->type());
        if (type == localPairs.end())
            type = localPairs.emplace(cell->type(), facingLocalPairs(cell->geometry(), cell->numNodes())).first;
        for (const auto& [a, b] : type->second)
            for (int k = 0; k < _numSpecies; ++k) {
                // Unknowns are numbered node-major: species k of node n is n * numSpecies + k.
                const int first = cell->node(a) * _numSpecies + k, second = cell->node(b) * _numSpecies + k;
                // Two local nodes on the same mesh node give equal unknowns and are skipped, as
                // are unknowns that no element carries.
                if (first != second && carried[std::size_t(first)] && carried[std::size_t(second)] &&
                    seen.insert({std::min(first, second), std::max(first, second)}).second)
                    pairs.push_back({id, int(cell->type()), first, second});
            }
    }
    return pairs;
}

bool KvDeterminacyCheck::sameColumns(const std::vector<double>& A, int first, int second) const
{
    const std::vector<int>& starts = _pattern.columnStarts();
    const std::vector<int>& rows = _pattern.rows();
    // The block is taken from the first unknown; A holds the blocks one after another, each
    // numEntries values long.
    const std::size_t block = std::size_t(first % _numBlocks) * _pattern.numEntries();
    const int a = first / _numBlocks, b = second / _numBlocks;
    // Walk both columns (rows in increasing order), an absent entry counting as zero.
    double scale = 0.0, difference = 0.0;
    const int endA = starts[std::size_t(a) + 1], endB = starts[std::size_t(b) + 1];
    // A merge of two sorted row lists: where the rows differ only the smaller side advances and
    // the other counts as zero. An exhausted column reports the pattern size as its row, beyond
    // any real row, so the other column drains.
    for (int i = starts[std::size_t(a)], j = starts[std::size_t(b)]; i < endA || j < endB;) {
        const int ri = i < endA ? rows[std::size_t(i)] : _pattern.size();
        const int rj = j < endB ? rows[std::size_t(j)] : _pattern.size();
        const double x = ri <= rj ? A[block + std::size_t(i++)] : 0.0;
        const double y = rj <= ri ? A[block + std::size_t(j++)] : 0.0;
        scale = std::max({scale, std::abs(x), std::abs(y)});
        difference = std::max(difference, std::abs(x - y));
    }
    // Example: with largest entry 4, the columns count as equal when no pair of entries differs by
    // more than 4e-10. Two columns with no nonzero entries give 0 <= 0 and count as equal.
    return difference <= equalColumns * scale;
}

QString KvDeterminacyCheck::undeterminedFacingNodes(const KvCellMesh& mesh, const std::vector<char>& carried,
                                                    const std::vector<double>& A) const
{
    std::vector<FacingPair> undetermined;
    // Equal columns mean A times x depends only on the sum of the two unknowns, so their
    // difference is left free.
    for (const FacingPair& pair : facingPairs(mesh, carried))
        if (sameColumns(A, pair.first, pair.second))
            undetermined.push_back(pair);
    if (undetermined.empty())
        return QString();
    QStringList first;
    for (std::size_t i = 0; i < undetermined.size() && i < std::size_t(pairsListed); ++i)
        first << QStringLiteral("%1 and %2 of cell %3")
                     .arg(unknownName(undetermined[i].first), unknownName(undetermined[i].second))
                     .arg(undetermined[i].cell + 1);
    // The total is added only when more pairs are undetermined than are named.
    const QString count = undetermined.size() > std::size_t(pairsListed)
                              ? QStringLiteral(" (%1 pairs in all)").arg(undetermined.size())
                              : QString();
    // The cell type in the message is taken from the first undetermined pair alone.
    return QStringLiteral("the facing nodes %1%2 enter the equations only through their mean, so that their "
                          "difference is undetermined: an interface cell of type %3 carries no transfer between "
                          "its faces, and no other cell and no prescribed value ties these nodes. Merge each "
                          "facing pair into one node (docs/modelling.md, \"Interface (fracture) cells\")")
        .arg(first.join(", "), count)
        .arg(undetermined.front().type);
}

QString KvDeterminacyCheck::dependentUnknowns(const std::vector<int>& unknowns) const
{
    // An empty list gives an empty reason, so the caller can tell that nothing was found.
    if (unknowns.empty())
        return QString();
    return QStringLiteral("the factorisation found the unknowns of nodes %1 dependent on the others")
        .arg(names(unknowns, _numSpecies));
}
