/*
 * Checks whether a cell's nodes make a usable shape. checkPoints caches, per type, the shape
 * function derivatives at each node and at the centre. kvpCellShapeProblem gathers the cell's
 * coordinates and picks the template for the cell and mesh dimensions. shapeProblem then builds
 * the Jacobian at each point and tests its measure against a threshold scaled by the cell's size,
 * and for square Jacobians also the sign of its determinant. An empty string means that no problem
 * was found or that the cell is not checked.
 */
#include "KvpCellShapeCheck.h"

#include "KvCellGeometry.h"
#include "KvShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
// Below this fraction of the cell's size to the power of its dimension, a measure is zero.
const double degenerateMeasure = 1e-10;
// The most nodes of any checked type; it sizes the fixed coordinate arrays.
constexpr int maxNodes = 27;

// The natural derivatives of a type's shape at its nodes and at their mean, where a cell's
// Jacobian is checked: dN[p][i * dimension + k] = d N_i / d xi_k at point p. No points for a type
// whose shape is not checked.
struct CheckPoints
{
    int dimension = 0;
    int numFunctions = 0;
    std::vector<std::vector<double>> dN;
};

CheckPoints checkPointsOf(KvCellType type)
{
    const KvCellGeometry geometry(type);
    const KvShape* shape = KvShape::forType(type);
    // Interface types, types without a shape and shapes whose function count differs from the node
    // count get no points, so they are never checked.
    if (geometry.isInterface() || !shape || shape->numFunctions() != geometry.numNodes())
        return CheckPoints();
    arma::mat xi(arma::uword(shape->dimension()), arma::uword(geometry.numNodes()));
    for (int i = 0; i < geometry.numNodes(); ++i)
        xi.col(arma::uword(i)) = geometry.nodeNaturalCoordinates(i);
    // Appends the mean of the node coordinates as one more column, the centre.
    xi.insert_cols(xi.n_cols, arma::mean(xi, 1));
    CheckPoints points{shape->dimension(), shape->numFunctions(), {}};
    arma::mat dN;
    for (arma::uword p = 0; p < xi.n_cols; ++p) {
        shape->naturalDerivatives(xi.col(p), dN);
        // Copied in Armadillo's column-major order, which gives the i * dimension + k layout.
        points.dN.emplace_back(dN.begin(), dN.end());
    }
    return points;
}

const CheckPoints& checkPoints(KvCellType type)
{
    // Built once for all types on first use; initialising a local static happens once even when
    // several threads call.
    static const std::array<CheckPoints, KvNumCellTypes> table = [] {
        std::array<CheckPoints, KvNumCellTypes> points;
        for (int t = 0; t < KvNumCellTypes; ++t)
            if (KvCellGeometry::isKnownType(t))
                points[size_t(t)] = checkPointsOf(KvCellType(t));
        return points;
    }();
    return table[size_t(type)];
}

QString repeatedNode(const int* nodes, int numNodes)
{
    const int* smallest = nullptr;
    for (int i = 0; i < numNodes; ++i)
        for (int j = i + 1; j < numNodes; ++j)
            if (nodes[i] == nodes[j] && (!smallest || nodes[i] < *smallest))
                smallest = &nodes[i];
    // Reports the smallest repeated index, 1-based: nodes {4, 2, 4, 2} give "node 3 appears
    // twice".
    return smallest ? QStringLiteral("node %1 appears twice").arg(*smallest + 1) : QString();
}

// |det J| for a square Jacobian, the length or area element sqrt(det(J J^T)) otherwise.
template <int Rows, int Columns>
double measure(const double (&J)[Rows][3])
{
    if constexpr (Rows == Columns)
        return std::fabs(KvShape::determinant(J));
    const auto dot = [&J](int a, int b) {
        double sum = 0.0;
        for (int c = 0; c < Columns; ++c)
            sum += J[a][c] * J[b][c];
        return sum;
    };
    // For two rows this is the Gram determinant |a|²|b|² - (a·b)², clamped at zero against
    // rounding before the root is taken.
    if constexpr (Rows == 1)
        return std::sqrt(dot(0, 0));
    else
        return std::sqrt(std::max(0.0, dot(0, 0) * dot(1, 1) - dot(0, 1) * dot(0, 1)));
}

// The problem of a cell of Rows natural and Columns cartesian coordinates; X holds one row of
// coordinates per node.
template <int Rows, int Columns>
QString shapeProblem(const CheckPoints& points, const double (&X)[maxNodes][3])
{
    const int n = points.numFunctions;
    double sizeSquared = 0.0;
    for (int c = 0; c < Columns; ++c) {
        double low = X[0][c], high = X[0][c];
        for (int i = 1; i < n; ++i) {
            low = std::min(low, X[i][c]);
            high = std::max(high, X[i][c]);
        }
        sizeSquared += (high - low) * (high - low);
    }
    // size is the diagonal of the bounding box; the negated test also catches NaN coordinates.
    const double size = std::sqrt(sizeSquared);
    if (!(size > 0.0))
        return QStringLiteral("all its nodes lie at one point");
    // The threshold scales with size to the power of the cell's dimension: a unit square has size
    // √2 and threshold 2e-10.
    double smallest = degenerateMeasure;
    for (int k = 0; k < Rows; ++k)
        smallest *= size;
    double sign = 0.0;
    for (const std::vector<double>& dN : points.dN) {
        double J[Rows][3];
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                double sum = 0.0;
                for (int i = 0; i < n; ++i)
                    sum += dN[size_t(i * Rows + r)] * X[i][c];
                J[r][c] = sum;
            }
        // Written as "not greater" so that a NaN measure also counts as degenerate.
        if (!(measure<Rows, Columns>(J) > smallest))
            return QStringLiteral("it has no %1").arg(Rows == 1 ? "length" : Rows == 2 ? "area" : "volume");
        if constexpr (Rows == Columns) {
            // The first point sets the sign: sign starts at 0, so the product is 0. Any later
            // point of the other sign means the cell is folded.
            const double s = KvShape::determinant(J) > 0.0 ? 1.0 : -1.0;
            if (sign * s < 0.0)
                return QStringLiteral("it is folded (its corners are out of order)");
            sign = s;
        }
    }
    return QString();
}

template <int Columns>
QString shapeProblemIn(const CheckPoints& points, const double (&X)[maxNodes][3])
{
    switch (points.dimension) {
    case 1:
        return shapeProblem<1, Columns>(points, X);
    case 2:
        return shapeProblem<2, Columns>(points, X);
    default:
        if constexpr (Columns == 3)
            return shapeProblem<3, 3>(points, X);
        // A 3-D shape in a 2-D mesh gets no check here; kvpCellShapeProblem reports it before
        // reaching this point.
        return QString();
    }
}
}

QString kvpCellShapeProblem(KvCellType type, const int* nodes, int numNodes, const std::vector<double>& X,
                            int dimension)
{
    const KvCellGeometry geometry(type);
    if (geometry.dimension() > dimension)
        return QStringLiteral("a %1-D %2 does not fit a %3-D mesh").arg(geometry.dimension()).arg(geometry.name()).arg(dimension);
    const CheckPoints& points = checkPoints(type);
    // Unchecked cells give an empty answer: no points, a node count that differs from the shape's,
    // too many nodes, or a mesh dimension other than 2 or 3.
    if (points.numFunctions == 0 || points.numFunctions != numNodes || numNodes > maxNodes || dimension < 2 || dimension > 3)
        return QString();
    const QString repeated = repeatedNode(nodes, numNodes);
    if (!repeated.isEmpty())
        return repeated;
    double coordinates[maxNodes][3];
    for (int i = 0; i < numNodes; ++i)
        for (int k = 0; k < dimension; ++k)
            coordinates[i][k] = X[size_t(nodes[i]) * size_t(dimension) + size_t(k)];
    return dimension == 2 ? shapeProblemIn<2>(points, coordinates) : shapeProblemIn<3>(points, coordinates);
}
