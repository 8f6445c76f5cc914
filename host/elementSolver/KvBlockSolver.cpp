/*
 * Solves a system of numBlocks blocks that share one sparse pattern, with the values stored block
 * after block, n entries each. The unknowns of b and x are interleaved as row * numBlocks + block.
 * setMatrix keeps one copy and one solver per distinct block, so identical blocks share a
 * factorisation. The pattern is held by pointer and must outlive its use.
 */
#include "KvBlockSolver.h"

#include "KvSparsePattern.h"

#include <algorithm>

void KvBlockSolver::clear()
{
    _solvers.clear();
    _solverOfBlock.clear();
    std::vector<double>().swap(_values);
    _numBlocks = 0;
}

bool KvBlockSolver::sameBlock(const std::vector<double>& values, int block, int kept) const
{
    const std::size_t n = _pattern->numEntries();
    const auto first = values.begin() + std::ptrdiff_t(std::size_t(block) * n);
    return std::equal(first, first + std::ptrdiff_t(n), _values.begin() + std::ptrdiff_t(std::size_t(kept) * n));
}

bool KvBlockSolver::setMatrix(const KvLinearSolver::Settings& settings, int dimension, const KvSparsePattern& pattern,
                              int numBlocks, std::vector<double> values)
{
    clear();
    _dependentUnknowns.clear();
    _pattern = &pattern;
    _numBlocks = numBlocks;
    const std::size_t n = pattern.numEntries();
    // The distinct blocks move to the front of the values.
    _values = std::move(values);
    int numDistinct = 0;
    for (int block = 0; block < numBlocks; ++block) {
        int kept = 0;
        while (kept < numDistinct && !sameBlock(_values, block, kept))
            ++kept;
        if (kept == numDistinct) {
            // A copy is needed only after an earlier duplicate left a gap; kept never exceeds
            // block.
            if (block != kept)
                std::copy_n(_values.begin() + std::ptrdiff_t(std::size_t(block) * n), n,
                            _values.begin() + std::ptrdiff_t(std::size_t(kept) * n));
            ++numDistinct;
        }
        _solverOfBlock.push_back(kept);
    }
    _values.resize(std::size_t(numDistinct) * n);
    _values.shrink_to_fit();
    for (int i = 0; i < numDistinct; ++i) {
        _solvers.push_back(KvLinearSolver::create(settings, pattern.size(), dimension));
        if (!_solvers.back()->setMatrix(pattern, _values, std::size_t(i) * n)) {
            // Dependent columns are reported for the first block using this solver: column 3 of
            // block 1 among 4 blocks is unknown 13. clear() leaves _error and _dependentUnknowns,
            // so both survive it.
            _error = _solvers.back()->error();
            const int block = int(std::find(_solverOfBlock.begin(), _solverOfBlock.end(), i) - _solverOfBlock.begin());
            for (int column : _solvers.back()->dependentColumns())
                _dependentUnknowns.push_back(column * numBlocks + block);
            clear();
            return false;
        }
    }
    return true;
}

bool KvBlockSolver::holds(const std::vector<double>& values) const
{
    // False after releaseValues dropped the values or when the size differs, so the caller must
    // call setMatrix again.
    if (_values.empty() || values.size() != _pattern->numEntries() * std::size_t(_numBlocks))
        return false;
    for (int block = 0; block < _numBlocks; ++block)
        if (!sameBlock(values, block, _solverOfBlock[std::size_t(block)]))
            return false;
    return true;
}

void KvBlockSolver::releaseValues()
{
    // The values stay while any solver still reads them after setMatrix.
    if (std::none_of(_solvers.begin(), _solvers.end(), [](const auto& solver) { return solver->keepsValues(); }))
        std::vector<double>().swap(_values);
}

bool KvBlockSolver::solve(const std::vector<double>& b, std::vector<double>& x)
{
    _iterations = 0;
    // A single block needs no gathering: b and x are passed as they are.
    if (_numBlocks == 1) {
        const bool solved = _solvers.front()->solve(b.data(), x.data());
        _iterations = _solvers.front()->iterations();
        if (solved)
            return true;
        _error = _solvers.front()->error();
        return false;
    }
    const std::size_t rows = std::size_t(_pattern->size()), stride = std::size_t(_numBlocks);
    std::vector<double> bBlock(rows), xBlock(rows);
    // Each block's rows are gathered from the interleaved vectors, solved and scattered back; a
    // failure stops at that block, leaving x updated only for the earlier blocks.
    for (std::size_t block = 0; block < stride; ++block) {
        for (std::size_t r = 0; r < rows; ++r) {
            bBlock[r] = b[r * stride + block];
            xBlock[r] = x[r * stride + block];
        }
        KvLinearSolver& solver = *_solvers[std::size_t(_solverOfBlock[block])];
        const bool solved = solver.solve(bBlock.data(), xBlock.data());
        _iterations += solver.iterations();
        if (!solved) {
            _error = solver.error();
            return false;
        }
        for (std::size_t r = 0; r < rows; ++r)
            x[r * stride + block] = xBlock[r];
    }
    return true;
}
