/*
 * Adapts a user function to a position-only evaluate call, taking the time from the evaluation
 * context, or 0 when there is none.
 */
#include "KvUserFunctionEvaluator.h"

#include "KvUserFunction.h"
#include "KvValueSetEvalContext.h"

KvUserFunctionEvaluator::KvUserFunctionEvaluator(const KvUserFunction* function,
                                                 const KvValueSetEvalContext* context)
    : _function(function), _context(context)
{
}

bool KvUserFunctionEvaluator::evaluate(const double* x, int dim, double* out) const
{
    return _function->evaluate(x, dim, _context ? _context->time : 0.0, out);
}
