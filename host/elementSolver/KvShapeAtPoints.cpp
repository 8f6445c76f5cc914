/*
 * Tabulates a shape's values and natural derivatives at a rule's natural points. One table is kept
 * per pair of shape and rule addresses, in a process-wide map guarded by a mutex. The arma::mat
 * entry points check sizes and forward to the fixed-size templates.
 */
#include "KvShapeAtPoints.h"

#include "KvIntegrationRule.h"
#include "KvShape.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

KvShapeAtPoints::KvShapeAtPoints(const KvShape& shape, const KvIntegrationRule& rule)
{
    for (int p = 0; p < rule.numPoints(); ++p) {
        _values.emplace_back();
        _derivatives.emplace_back();
        shape.values(rule.naturalPoint(p), _values.back());
        shape.naturalDerivatives(rule.naturalPoint(p), _derivatives.back());
    }
}

const KvShapeAtPoints& KvShapeAtPoints::of(const KvShape& shape, const KvIntegrationRule& rule)
{
    static std::mutex mutex;
    // The map is allocated and never freed, so the returned references stay valid until the
    // process ends. It is keyed by address, so two equal shapes at different addresses get
    // separate tables.
    static auto* tables = new std::map<std::pair<const KvShape*, const KvIntegrationRule*>,
                                       std::unique_ptr<KvShapeAtPoints>>;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts an empty pointer on the first request for a pair; the table is built at
    // that point.
    std::unique_ptr<KvShapeAtPoints>& table = (*tables)[{&shape, &rule}];
    if (!table)
        table.reset(new KvShapeAtPoints(shape, rule));
    return *table;
}

void KvShapeAtPoints::jacobian(int point, const arma::mat& X, arma::mat& J) const
{
    KvShape::jacobianOf(naturalDerivatives(point), X, J);
}

namespace {
template <int Dim>
void cartesianDerivativesOf(const KvShapeAtPoints& table, int point, const arma::mat& J, arma::mat& dNdx,
                            double& detJ)
{
    double fixedJ[Dim][Dim];
    for (int r = 0; r < Dim; ++r)
        for (int c = 0; c < Dim; ++c)
            fixedJ[r][c] = J.at(arma::uword(r), arma::uword(c));
    // Column a of the Dim x B matrix is the gradient of function a.
    dNdx.set_size(Dim, table.naturalDerivatives(point).n_cols);
    // Armadillo stores the Dim x B matrix column by column, so its memory is B consecutive arrays
    // of Dim, and dNdx[a] is column a.
    table.cartesianDerivatives<Dim>(point, fixedJ, reinterpret_cast<double(*)[Dim]>(dNdx.memptr()), detJ);
}
}

void KvShapeAtPoints::cartesianDerivatives(int point, const arma::mat& J, arma::mat& dNdx, double& detJ) const
{
    const arma::uword d = J.n_rows;
    // Throws for a non-square Jacobian, for one whose size differs from the derivatives' rows, or
    // for a size outside 1 to 3.
    if (J.n_cols != d || naturalDerivatives(point).n_rows != d || d == 0 || d > 3)
        throw std::invalid_argument("KvShapeAtPoints::cartesianDerivatives: the Jacobian does not fit the shape");
    switch (d) {
    case 1:
        return cartesianDerivativesOf<1>(*this, point, J, dNdx, detJ);
    case 2:
        return cartesianDerivativesOf<2>(*this, point, J, dNdx, detJ);
    default:
        return cartesianDerivativesOf<3>(*this, point, J, dNdx, detJ);
    }
}
