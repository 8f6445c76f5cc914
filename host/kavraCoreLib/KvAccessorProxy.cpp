/*
 * Copies one item's raw values into Armadillo containers sized from info(), so derived accessors
 * can hand out vectors and matrices.
 */
#include "KvAccessorProxy.h"

KvAccessorProxy::~KvAccessorProxy() = default;

void KvAccessorProxy::toVector(const double* values, arma::vec& v) const
{
    const int n = info()->valueSize();
    v.set_size(arma::uword(n));
    for (int i = 0; i < n; ++i)
        v(arma::uword(i)) = values[i];
}

void KvAccessorProxy::toMatrix(const double* values, arma::mat& m) const
{
    const int rows = info()->rows();
    const int cols = info()->cols();
    m.set_size(arma::uword(rows), arma::uword(cols));
    // The source is row-major: with cols 3, m(1, 2) takes values[5].
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m(arma::uword(i), arma::uword(j)) = values[i * cols + j];
}
