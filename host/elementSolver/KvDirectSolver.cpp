#include "KvDirectSolver.h"

#include "KvSparsePattern.h"

#include <algorithm>

#include <malloc.h>
#include <umfpack.h>

#include <new>

namespace {
// UMFPACK's own allocations failing are memory running out, as for any other allocation.
void throwIfOutOfMemory(int status)
{
    if (status == UMFPACK_ERROR_out_of_memory)
        throw std::bad_alloc();
}
}

KvDirectSolver::KvDirectSolver(Ordering ordering) : _ordering(ordering), _control(UMFPACK_CONTROL)
{
    umfpack_di_defaults(_control.data());
    _control[UMFPACK_ORDERING] = ordering == Metis ? UMFPACK_ORDERING_METIS : UMFPACK_ORDERING_AMD;
    // Plain triangular solves: no iterative refinement.
    _control[UMFPACK_IRSTEP] = 0;
}

KvDirectSolver::~KvDirectSolver()
{
    release();
}

void KvDirectSolver::release()
{
    if (_numeric)
        umfpack_di_free_numeric(&_numeric);
    if (_symbolic)
        umfpack_di_free_symbolic(&_symbolic);
    _numeric = _symbolic = nullptr;
}

bool KvDirectSolver::setMatrix(const KvSparsePattern& pattern, const std::vector<double>& matrix, std::size_t first)
{
    const double* values = matrix.data() + first;
    double info[UMFPACK_INFO];
    if (_pattern != &pattern) {
        release();
        _pattern = &pattern;
        const int status = umfpack_di_symbolic(pattern.size(), pattern.size(), pattern.columnStarts().data(),
                                               pattern.rows().data(), values, &_symbolic, _control.data(), info);
        if (status != UMFPACK_OK) {
            _pattern = nullptr;
            throwIfOutOfMemory(status);
            return fail(QStringLiteral("the analysis of the matrix failed (status %1)").arg(status));
        }
        // The ordering's work space goes back to the system before the factorisation's peak.
        malloc_trim(0);
        // The symmetric strategy's analysis counts the factors' entries: room for them and the
        // matrix from the start spares the factorisation growing (and copying) its memory.
        _control[UMFPACK_ALLOC_INIT] = info[UMFPACK_STRATEGY_USED] == UMFPACK_STRATEGY_SYMMETRIC
                                           ? -(info[UMFPACK_NZ] + info[UMFPACK_SYMMETRIC_LUNZ])
                                           : UMFPACK_DEFAULT_ALLOC_INIT;
    }
    if (_numeric)
        umfpack_di_free_numeric(&_numeric);
    const int status = umfpack_di_numeric(pattern.columnStarts().data(), pattern.rows().data(), values,
                                          _symbolic, &_numeric, _control.data(), info);
    if (status != UMFPACK_OK) {
        // A singular matrix still has its factors, which tell where the pivots vanished.
        std::vector<int> dependent;
        if (status == UMFPACK_WARNING_singular_matrix)
            dependent = zeroPivotColumns();
        if (_numeric)
            umfpack_di_free_numeric(&_numeric);
        _numeric = nullptr;
        throwIfOutOfMemory(status);
        if (status == UMFPACK_WARNING_singular_matrix)
            return fail(QStringLiteral("the matrix is singular"), std::move(dependent));
        return fail(QStringLiteral("the factorisation failed (status %1)").arg(status));
    }
    _factorBytes = info[UMFPACK_NUMERIC_SIZE] * info[UMFPACK_SIZE_OF_UNIT];
    _peakBytes = info[UMFPACK_PEAK_MEMORY] * info[UMFPACK_SIZE_OF_UNIT];
    return true;
}

std::vector<int> KvDirectSolver::zeroPivotColumns() const
{
    // Pivot k of the factors sits in column Q[k] of the matrix; a zero pivot leaves that
    // column a combination of the columns eliminated before it.
    const std::size_t n = std::size_t(_pattern->size());
    std::vector<int> Q(n);
    std::vector<double> pivots(n);
    std::vector<int> columns;
    if (!_numeric || umfpack_di_get_numeric(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Q.data(),
                                            pivots.data(), nullptr, nullptr, _numeric) != UMFPACK_OK)
        return columns;
    for (std::size_t k = 0; k < n; ++k)
        if (pivots[k] == 0.0)
            columns.push_back(Q[k]);
    std::sort(columns.begin(), columns.end());
    return columns;
}

bool KvDirectSolver::solve(const double* b, double* x)
{
    if (!_numeric)
        return fail(QStringLiteral("no factorised matrix"));
    // Work space kept between solves: without iterative refinement, n of each.
    const std::size_t n = std::size_t(_pattern->size());
    _solveIndices.resize(n);
    _solveValues.resize(n);
    double info[UMFPACK_INFO];
    const int status = umfpack_di_wsolve(UMFPACK_A, nullptr, nullptr, nullptr, x, b, _numeric, _control.data(), info,
                                         _solveIndices.data(), _solveValues.data());
    if (status != UMFPACK_OK)
        return fail(QStringLiteral("the triangular solves failed (status %1)").arg(status));
    return true;
}
