/*
 * Solves A x = b by BiCGSTAB with an ILU(0) preconditioner on a reordered copy of the matrix.
 * setMatrix computes a downwind order of the unknowns, copies the matrix into rows in that order
 * and factorises it once. Each solve then permutes b and the starting x into the copy's order,
 * runs BiCGSTAB with restarts, and permutes the result back. setMatrix must succeed before any
 * solve. The buffers _b, _x and _work are reused across solves and are shared by residual and
 * withinRoundoff.
 */
#include "KvIterativeSolver.h"

#include "KvDownwindOrder.h"
#include "KvSparsePattern.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int maxIterations = 2000;
constexpr int maxRestarts = 4;

double norm(const std::vector<double>& v)
{
    double sum = 0.0;
    for (double x : v)
        sum += x * x;
    return std::sqrt(sum);
}
}

KvIterativeSolver::KvIterativeSolver(double tolerance) : _tolerance(tolerance) {}

bool KvIterativeSolver::setMatrix(const KvSparsePattern& pattern, const std::vector<double>& values, std::size_t first)
{
    _prepared = false;
    const int n = pattern.size();
    const int* starts = pattern.columnStarts().data();
    const int* rows = pattern.rows().data();
    // The pattern's values start first entries into values, so every reader gets the offset
    // pointer.
    _order = KvDownwindOrder(n, starts, rows, values.data() + first).unknowns();
    _matrix = KvRowMatrix(n, starts, rows, values.data() + first, _order);
    // The iteration cap grows with the size but stays between 10 and 2000: n = 3 gives 10, n = 100
    // gives 200, and n = 5000 gives 2000.
    _maxIterations = std::min(maxIterations, std::max(2 * n, 10));
    if (!_preconditioner.factorize(_matrix))
        return fail(QStringLiteral("the incomplete factorisation of the matrix failed"));
    _prepared = true;
    return true;
}

bool KvIterativeSolver::solve(const double* b, double* x)
{
    if (!_prepared)
        return fail(QStringLiteral("no matrix"));
    const std::size_t n = _order.size();
    _b.resize(n);
    _x.resize(n);
    _work.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        _b[k] = b[_order[k]];
        _x[k] = x[_order[k]];
    }
    // The residual is relative to |b|. A zero b falls back to scale 1, so its residual is
    // absolute.
    const double bNorm = norm(_b), scale = bNorm > 0.0 ? bNorm : 1.0;
    // The recurrence's residual drifts from the true one: it is asked for a tenth of the
    // tolerance, and a tenth less at each restart from the solution, until the true residual
    // meets the tolerance.
    _iterations = 0;
    double r = residual(scale);
    // With tolerance 1e-10, restart 0 asks BiCGSTAB for 1e-11 and restart 1 for 1e-12, with at
    // most four tries. The loop stops early once the true residual meets the tolerance.
    for (int restart = 0; restart < maxRestarts && r > _tolerance; ++restart) {
        const KvBiCgStab::Result result = _bicgstab.solve(_matrix, _preconditioner, _b.data(), _x.data(),
                                                          _tolerance * std::pow(0.1, restart + 1), _maxIterations);
        _iterations += result.iterations;
        r = residual(scale);
        // Further restarts are useless after a failed run or a NaN or infinite residual.
        if (!result.converged || !std::isfinite(r))
            break;
    }
    // x receives the last iterate even when the solve then fails.
    for (std::size_t k = 0; k < n; ++k)
        x[_order[k]] = _x[k];
    if (r <= _tolerance || withinRoundoff(r, scale))
        return true;
    return fail(QStringLiteral("the iterative solver did not converge in %1 iterations "
                               "(relative residual %2, tolerance %3)")
                    .arg(_iterations)
                    .arg(r, 0, 'g', 3)
                    .arg(_tolerance, 0, 'g', 3));
}

double KvIterativeSolver::residual(double scale)
{
    _matrix.multiply(_x.data(), _work.data());
    for (std::size_t k = 0; k < _work.size(); ++k)
        _work[k] = _b[k] - _work[k];
    return norm(_work) / scale;
}

bool KvIterativeSolver::withinRoundoff(double residual, double scale)
{
    _matrix.multiplyMagnitudes(_x.data(), _work.data());
    // The residual is accepted when it is within 128 machine epsilons of |A||x| (scaled the same
    // way), since rounding in A x alone is of that size.
    return residual <= 128.0 * std::numeric_limits<double>::epsilon() * norm(_work) / scale;
}
