#include "KvpCellShapeCheck.h"

#include "KvCellGeometry.h"
#include "KvShape.h"

#include <armadillo>

#include <algorithm>
#include <cmath>

namespace {
// Below this fraction of the cell's size to the power of its dimension, a measure is zero.
const double degenerateMeasure = 1e-10;

QString repeatedNode(const std::vector<int>& nodes)
{
    std::vector<int> sorted = nodes;
    std::sort(sorted.begin(), sorted.end());
    const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
    return repeated == sorted.end() ? QString() : QStringLiteral("node %1 appears twice").arg(*repeated + 1);
}

QString shapeProblem(const KvShape& shape, const KvCellGeometry& geometry, const arma::mat& X)
{
    const double size = arma::norm(arma::max(X, 0) - arma::min(X, 0));
    if (!(size > 0.0))
        return QStringLiteral("all its nodes lie at one point");
    const double smallest = degenerateMeasure * std::pow(size, shape.dimension());
    arma::mat points(arma::uword(shape.dimension()), arma::uword(geometry.numNodes()));
    for (int i = 0; i < geometry.numNodes(); ++i)
        points.col(arma::uword(i)) = geometry.nodeNaturalCoordinates(i);
    points.insert_cols(points.n_cols, arma::mean(points, 1));
    double sign = 0.0;
    for (arma::uword p = 0; p < points.n_cols; ++p) {
        arma::mat J;
        shape.jacobian(points.col(p), X, J);
        if (!(KvShape::measure(J) > smallest))
            return QStringLiteral("it has no %1").arg(shape.dimension() == 1 ? "length" : shape.dimension() == 2 ? "area" : "volume");
        if (J.n_rows != J.n_cols)
            continue;
        const double s = KvShape::determinant(J) > 0.0 ? 1.0 : -1.0;
        if (sign * s < 0.0)
            return QStringLiteral("it is folded (its corners are out of order)");
        sign = s;
    }
    return QString();
}
}

QString kvpCellShapeProblem(KvCellType type, const int* nodeList, int numNodes, const std::vector<double>& X,
                            int dimension)
{
    const std::vector<int> nodes(nodeList, nodeList + numNodes);
    const KvCellGeometry geometry(type);
    if (geometry.dimension() > dimension)
        return QStringLiteral("a %1-D %2 does not fit a %3-D mesh").arg(geometry.dimension()).arg(geometry.name()).arg(dimension);
    const KvShape* shape = KvShape::forType(type);
    if (geometry.isInterface() || !shape || shape->numFunctions() != int(nodes.size()))
        return QString();
    const QString repeated = repeatedNode(nodes);
    if (!repeated.isEmpty())
        return repeated;
    arma::mat coordinates(nodes.size(), arma::uword(dimension));
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int k = 0; k < dimension; ++k)
            coordinates(i, arma::uword(k)) = X[size_t(nodes[i] * dimension + k)];
    return shapeProblem(*shape, geometry, coordinates);
}
