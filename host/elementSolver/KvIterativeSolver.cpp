#include "KvIterativeSolver.h"

#include "KvSparsePattern.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int maxIterations = 2000;
constexpr int maxRestarts = 4;
}

KvIterativeSolver::KvIterativeSolver(double tolerance) : _tolerance(tolerance) {}

bool KvIterativeSolver::setMatrix(const KvSparsePattern& pattern, const std::vector<double>& values, std::size_t first)
{
    _matrix = std::make_unique<MatrixMap>(pattern.size(), pattern.size(), int(pattern.numEntries()),
                                          pattern.columnStarts().data(), pattern.rows().data(), values.data() + first);
    _solver.setMaxIterations(std::min(maxIterations, std::max(2 * pattern.size(), 10)));
    _solver.compute(*_matrix);
    if (_solver.info() != Eigen::Success)
        return fail(QStringLiteral("the incomplete factorisation of the matrix failed"));
    return true;
}

bool KvIterativeSolver::solve(const double* b, double* x)
{
    if (!_matrix)
        return fail(QStringLiteral("no matrix"));
    const Eigen::Index n = _matrix->rows();
    const Eigen::Map<const Eigen::VectorXd> rhs(b, n);
    Eigen::Map<Eigen::VectorXd> solution(x, n);
    const double scale = rhs.norm() > 0.0 ? rhs.norm() : 1.0;
    // The recurrence's residual drifts from the true one: it is asked for a tenth of the
    // tolerance, and a tenth less at each restart from the solution, until the true residual
    // meets the tolerance.
    _iterations = 0;
    double residual = (rhs - *_matrix * solution).norm() / scale;
    for (int restart = 0; restart < maxRestarts && residual > _tolerance; ++restart) {
        _solver.setTolerance(_tolerance * std::pow(0.1, restart + 1));
        const Eigen::VectorXd guess = solution;
        solution = _solver.solveWithGuess(rhs, guess);
        _iterations += int(_solver.iterations());
        residual = (rhs - *_matrix * solution).norm() / scale;
        if (_solver.info() != Eigen::Success || !std::isfinite(residual))
            break;
    }
    if (residual <= _tolerance)
        return true;
    // A residual at the level of rounding is as small as it gets.
    const double roundoff = 128.0 * std::numeric_limits<double>::epsilon() *
                            (_matrix->cwiseAbs() * solution.cwiseAbs()).norm() / scale;
    if (residual <= roundoff)
        return true;
    return fail(QStringLiteral("the iterative solver did not converge in %1 iterations "
                               "(relative residual %2, tolerance %3)")
                    .arg(_iterations)
                    .arg(residual, 0, 'g', 3)
                    .arg(_tolerance, 0, 'g', 3));
}
