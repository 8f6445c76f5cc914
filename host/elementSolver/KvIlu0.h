#pragma once

#include <vector>

class KvRowMatrix;

// Incomplete LU factorisation without fill, ILU(0), of a row-compressed matrix: A ~ L U with L
// unit lower and U upper triangular on A's own pattern, (L U)_ij = a_ij wherever a_ij is
// stored. A zero pivot is shifted.
class KvIlu0
{
public:
    // False when a row has no diagonal or a pivot stays zero or is not finite.
    bool factorize(const KvRowMatrix& A);
    // x = U^-1 L^-1 b; x may be b.
    void solve(const double* b, double* x) const;

private:
    // The entries of a triangle off the diagonal, by rows: each sweep reads its own.
    struct Triangle
    {
        std::vector<int> starts, columns;
        std::vector<double> values;
    };

    // Copies A's entries into the triangles and the pivots.
    void split(const KvRowMatrix& A);
    // Row i less its multiples of the rows above it, on its own pattern; slot: each column's
    // entry in row i, null elsewhere.
    void eliminate(int i, std::vector<double*>& slot);

    Triangle _lower, _upper;
    std::vector<double> _pivots, _inversePivots;
};
