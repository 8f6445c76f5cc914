#pragma once

#include <vector>

class KvIlu0;
class KvRowMatrix;

// BiCGSTAB preconditioned from the right: A M^-1 y = b with x = M^-1 y, the preconditioner M an
// incomplete factorisation of A. Keeps its work vectors between solves.
class KvBiCgStab
{
public:
    struct Result
    {
        int iterations = 0;
        bool converged = false;  // by the residual of the recurrence
    };

    // Iterates from x until the recurrence's residual is at most tolerance ||b||, for at most
    // maxIterations; starts again from the true residual where the recurrence breaks down.
    Result solve(const KvRowMatrix& A, const KvIlu0& M, const double* b, double* x, double tolerance, int maxIterations);

private:
    // r = b - A x; r0 = r; gives r.r.
    double restart(const KvRowMatrix& A, const double* b, const double* x);

    std::vector<double> _r, _r0, _p, _v, _s, _t, _y, _z;
};
