#pragma once

#include <QString>

#include <vector>

class KvCellMesh;
class KvSparsePattern;

// Names the unknowns that an assembled system cannot determine, by node (and species), for
// the modeller: facing nodes of interface cells that enter the system only through their
// mean, found before the factorisation, and the unknowns a factorisation found dependent.
// The system has numBlocks blocks on the pattern: unknown u is row u / numBlocks of block
// u % numBlocks, and node u / numSpecies.
class KvDeterminacyCheck
{
public:
    KvDeterminacyCheck(const KvSparsePattern& pattern, int numBlocks, int numSpecies);

    // Why the system A (its blocks one after another) leaves the difference of facing nodes
    // of the mesh's interface cells undetermined (their columns are equal), or empty.
    // carried: the unknowns that some element carries.
    QString undeterminedFacingNodes(const KvCellMesh& mesh, const std::vector<char>& carried,
                                    const std::vector<double>& A) const;
    // The unknowns that a factorisation found dependent, as a reason.
    QString dependentUnknowns(const std::vector<int>& unknowns) const;
    // The first ten unknowns by node number (from 1), with their species when there are
    // several, and how many more.
    static QString names(const std::vector<int>& unknowns, int numSpecies);

private:
    struct FacingPair
    {
        int cell, type, first, second;  // unknowns
    };
    // The facing pairs of the mesh's interface cells whose unknowns are both carried.
    std::vector<FacingPair> facingPairs(const KvCellMesh& mesh, const std::vector<char>& carried) const;
    bool sameColumns(const std::vector<double>& A, int first, int second) const;
    QString unknownName(int u) const;

    const KvSparsePattern& _pattern;
    int _numBlocks;
    int _numSpecies;
};
