#pragma once

class KvUserFunction;
class KvValueSetEvalContext;

// Evaluates a user function in an evaluation context (its time).
class KvUserFunctionEvaluator
{
public:
    KvUserFunctionEvaluator(const KvUserFunction* function, const KvValueSetEvalContext* context);
    bool evaluate(const double* x, int dim, double* out) const;

private:
    const KvUserFunction* _function;
    const KvValueSetEvalContext* _context;
};
