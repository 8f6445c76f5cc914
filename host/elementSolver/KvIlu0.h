#pragma once

#include <vector>

class KvRowMatrix;

// Incomplete LU factorisation without fill, ILU(0), of a row-compressed matrix: A ~ L U with L
// unit lower and U upper triangular on A's own pattern, (L U)_ij = a_ij wherever a_ij is
// stored. A zero pivot is shifted.
class KvIlu0
{
public:
    // False when a row has no diagonal or a pivot stays zero or is not finite. The matrix's
    // pattern (not its values) must outlive the solves.
    bool factorize(const KvRowMatrix& A);
    // x = U^-1 L^-1 x.
    void solveInPlace(double* x) const;

private:
    const KvRowMatrix* _matrix = nullptr;
    std::vector<double> _factors;          // L below the diagonal, U on and above it (by rows)
    std::vector<double> _inverseDiagonal;  // of U
};
