#pragma once

#include "KvLinearSolver.h"

#include <QString>

#include <memory>
#include <vector>

class KvSparsePattern;

// The solvers of a system of independent blocks on one sparsity pattern: block k of numBlocks
// holds the unknowns r numBlocks + k of the pattern's rows r (one block: the plain system).
// Blocks with equal values share one solver, and so one factorisation.
class KvBlockSolver
{
public:
    // Prepares a solver for each distinct block. values: the blocks one after another on the
    // pattern, which must outlive the solves. False with error() when a block cannot be
    // prepared; the solvers are gone then.
    bool setMatrix(const KvLinearSolver::Settings& settings, int dimension, const KvSparsePattern& pattern,
                   int numBlocks, std::vector<double> values);
    // True when the solvers hold these values (all blocks) unchanged.
    bool holds(const std::vector<double>& values) const;
    // Drops the values where no solver reads them again.
    void releaseValues();
    // Solves the system for b into x (the starting guess on entry), all blocks.
    bool solve(const std::vector<double>& b, std::vector<double>& x);
    // Iterations of the last solve, all blocks; none for direct solves.
    int iterations() const { return _iterations; }

    bool isPrepared() const { return !_solvers.empty(); }
    void clear();
    // The number of solvers prepared, and the first one.
    int numSolvers() const { return int(_solvers.size()); }
    const KvLinearSolver* solver() const { return _solvers.empty() ? nullptr : _solvers.front().get(); }
    const QString& error() const { return _error; }
    // After setMatrix failed on a singular block: the unknowns (r numBlocks + k) that its
    // factorisation found dependent on the others; empty when it cannot tell.
    const std::vector<int>& dependentUnknowns() const { return _dependentUnknowns; }

private:
    bool sameBlock(const std::vector<double>& values, int block, int kept) const;

    const KvSparsePattern* _pattern = nullptr;
    int _numBlocks = 0;
    std::vector<double> _values;        // the distinct blocks, one after another
    std::vector<int> _solverOfBlock;
    std::vector<std::unique_ptr<KvLinearSolver>> _solvers;
    QString _error;
    std::vector<int> _dependentUnknowns;
    int _iterations = 0;
};
