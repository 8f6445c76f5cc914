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
    // x = U^-1 L^-1 x.
    void solveInPlace(double* x) const;

private:
    // The entries of a triangle off the diagonal, by rows: each sweep reads its own.
    struct Triangle
    {
        std::vector<int> starts{0}, columns;
        std::vector<double> values;
    };

    // Splits the factors, on A's pattern, into the triangles.
    void split(const KvRowMatrix& A, const std::vector<double>& factors);

    Triangle _lower, _upper;
    std::vector<double> _inverseDiagonal;  // of U
};
