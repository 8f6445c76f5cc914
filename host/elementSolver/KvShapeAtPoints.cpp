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
    static auto* tables = new std::map<std::pair<const KvShape*, const KvIntegrationRule*>,
                                       std::unique_ptr<KvShapeAtPoints>>;
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<KvShapeAtPoints>& table = (*tables)[{&shape, &rule}];
    if (!table)
        table.reset(new KvShapeAtPoints(shape, rule));
    return *table;
}

void KvShapeAtPoints::jacobian(int point, const arma::mat& X, arma::mat& J) const
{
    KvShape::jacobianOf(naturalDerivatives(point), X, J);
}

void KvShapeAtPoints::cartesianDerivatives(int point, const arma::mat& J, arma::mat& dNdx, double& detJ) const
{
    const arma::mat& dN = naturalDerivatives(point);
    const arma::uword d = J.n_rows;
    if (J.n_cols != d || dN.n_rows != d || d == 0 || d > 3)
        throw std::invalid_argument("KvShapeAtPoints::cartesianDerivatives: the Jacobian does not fit the shape");
    const double det = KvShape::determinant(J);
    if (det == 0.0 || !std::isfinite(det))
        throw std::domain_error("KvShapeAtPoints::cartesianDerivatives: singular Jacobian");
    double inv[3][3];
    if (d == 1) {
        inv[0][0] = 1.0 / det;
    } else if (d == 2) {
        inv[0][0] = J.at(1, 1) / det;
        inv[0][1] = -J.at(0, 1) / det;
        inv[1][0] = -J.at(1, 0) / det;
        inv[1][1] = J.at(0, 0) / det;
    } else {
        for (arma::uword r = 0; r < 3; ++r)
            for (arma::uword c = 0; c < 3; ++c) {
                const arma::uword r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inv[r][c] = (J.at(r1, c1) * J.at(r2, c2) - J.at(r1, c2) * J.at(r2, c1)) / det;
            }
    }
    dNdx.set_size(d, dN.n_cols);
    for (arma::uword a = 0; a < dN.n_cols; ++a)
        for (arma::uword r = 0; r < d; ++r) {
            double sum = 0.0;
            for (arma::uword k = 0; k < d; ++k)
                sum += inv[r][k] * dN.at(k, a);
            dNdx.at(r, a) = sum;
        }
    detJ = std::abs(det);
}
