/*
 * Implements the interpolation functions of the supported reference cells and the geometry derived
 * from them. Each cell type maps through a table to a singleton, built on first use, from one of
 * three families: tensor-product Lagrange, serendipity or triangle. Each family checks the point's
 * size and then fills plain arrays. The static KvShape methods turn natural derivatives and node
 * coordinates into a Jacobian, its determinant, a length, area or volume measure, cartesian
 * derivatives through an explicit inverse, or tangential derivatives through a Gram-Schmidt frame.
 * Derivatives used inside these methods live in fixed stack buffers sized for at most three
 * dimensions and 27 functions.
 */
#include "KvShape.h"

#include "KvCellGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Bounds of the fixed buffers below: hex27 has the most functions, 3^3 = 27, in at most three
// dimensions.
constexpr int maxDimension = 3;
constexpr int maxFunctions = 27;
// Below this fraction of its rows' lengths a Jacobian counts as degenerate.
constexpr double degenerate = 1e-13;

// Integer power evaluated at compile time, for example power(3, 3) = 27 for the hex27 count.
constexpr int power(int base, int exponent)
{
    return exponent == 0 ? 1 : base * power(base, exponent - 1);
}

// A shape family evaluated into plain arrays. The outputs are sized only when their size is
// wrong, so a caller that keeps its arrays never allocates.
class ShapeFamily : public KvShape
{
public:
    // checkPoint throws before N is touched, so a point of the wrong size leaves the caller's
    // vector as it was.
    void values(const arma::vec& xi, arma::vec& N) const final
    {
        checkPoint(xi);
        if (N.n_elem != arma::uword(numFunctions()))
            N.set_size(arma::uword(numFunctions()));
        // The family reads dimension() coordinates from xi and writes numFunctions() values into
        // N.
        fillValues(xi.memptr(), N.memptr());
    }

    void naturalDerivatives(const arma::vec& xi, arma::mat& dN) const final
    {
        checkPoint(xi);
        if (dN.n_rows != arma::uword(dimension()) || dN.n_cols != arma::uword(numFunctions()))
            dN.set_size(arma::uword(dimension()), arma::uword(numFunctions()));
        // Armadillo stores matrices column-major, so memptr gives exactly the dN[i * dimension() +
        // k] layout that fillDerivatives writes.
        fillDerivatives(xi.memptr(), dN.memptr());
    }

protected:
    ShapeFamily(int dimension, int numFunctions) : KvShape(dimension, numFunctions) {}

    virtual void fillValues(const double* xi, double* N) const = 0;
    // Column-major dimension() x numFunctions(): dN[i * dimension() + k] = d N_i / d xi_k.
    virtual void fillDerivatives(const double* xi, double* dN) const = 0;

private:
    void checkPoint(const arma::vec& xi) const
    {
        // Example: a point with 2 coordinates passed to hex8 throws "a 3-D shape has 2
        // coordinates".
        if (xi.n_elem != arma::uword(dimension()))
            throw std::invalid_argument("KvShape: a natural point of a " + std::to_string(dimension())
                                        + "-D shape has " + std::to_string(xi.n_elem)
                                        + " coordinates");
    }
};

// The 1-D Lagrange functions on the line nodes -1, +1 (order 1), then 0 (order 2).
template <int Order>
struct LineBasis
{
    // Values and derivatives of the Order + 1 one-dimensional functions at one point.
    std::array<double, Order + 1> l;
    std::array<double, Order + 1> dl;

    // The default form leaves both arrays unset; bases() overwrites each entry before it is read.
    LineBasis() = default;
    explicit LineBasis(double x)
    {
        if constexpr (Order == 1)
        {
            // Order 1: each function is 1 at its own end and 0 at the other; at x = 0 both are
            // 0.5.
            l = {0.5 * (1 - x), 0.5 * (1 + x)};
            dl = {-0.5, 0.5};
        }
        else
        {
            // Order 2: at x = 0 the values are 0, 0 and 1, so the middle function takes the whole
            // weight; at x = 1 they are 0, 1 and 0.
            l = {0.5 * x * (x - 1), 0.5 * x * (x + 1), 1 - x * x};
            dl = {x - 0.5, x + 0.5, -2 * x};
        }
    }
};

// Position of the natural coordinate -1, +1 or 0 among the line nodes.
int lineNodeIndex(double x)
{
    // Thresholds at -0.5 and +0.5 split the three node positions -1, 0 and +1 with wide margins;
    // anything in between maps to the middle function.
    return x < -0.5 ? 0 : (x > 0.5 ? 1 : 2);
}

// Tensor products of 1-D Lagrange functions: line2, line3, quad4, quad9, hex8, hex27. Function i
// is the product over the directions of the 1-D function of node i's natural coordinate.
template <int Dim, int Order>
class LagrangeShape final : public ShapeFamily
{
public:
    // Example: Dim 2 and Order 2 give 3^2 = 9 functions (quad9); Dim 3 and Order 1 give 2^3 = 8
    // (hex8).
    static constexpr int count = power(Order + 1, Dim);

    // Reads each node's natural coordinates from the cell geometry, so function i follows that
    // type's node numbering rather than a plain tensor order.
    explicit LagrangeShape(KvCellType type) : ShapeFamily(Dim, count)
    {
        const KvCellGeometry geometry(type);
        for (int i = 0; i < count; ++i)
        {
            const arma::vec natural = geometry.nodeNaturalCoordinates(i);
            for (int k = 0; k < Dim; ++k)
                _index[size_t(i)][size_t(k)] = lineNodeIndex(natural(arma::uword(k)));
        }
    }

private:
    using Bases = std::array<LineBasis<Order>, Dim>;

    // Evaluates the 1-D bases once per direction for each call; all functions share them.
    static Bases bases(const double* xi)
    {
        Bases b;
        for (size_t k = 0; k < Dim; ++k)
            b[k] = LineBasis<Order>(xi[k]);
        return b;
    }

    void fillValues(const double* xi, double* N) const override
    {
        const Bases b = bases(xi);
        for (size_t i = 0; i < count; ++i)
        {
            // Example for quad4 at xi = (0, 0): each factor is 0.5, so every function equals 0.25.
            double value = 1;
            for (size_t k = 0; k < Dim; ++k)
                value *= b[k].l[size_t(_index[i][k])];
            N[i] = value;
        }
    }

    void fillDerivatives(const double* xi, double* dN) const override
    {
        const Bases b = bases(xi);
        for (size_t i = 0; i < count; ++i)
            for (size_t k = 0; k < Dim; ++k)
            {
                // Product rule: the 1-D derivative in direction k times the plain 1-D values of
                // all other directions.
                double value = b[k].dl[size_t(_index[i][k])];
                for (size_t m = 0; m < Dim; ++m)
                    if (m != k)
                        value *= b[m].l[size_t(_index[i][m])];
                // Column-major index: the column of function i starts at i * Dim.
                dN[i * Dim + k] = value;
            }
    }

    // Entry [i][k] is 0, 1 or 2: which 1-D function of direction k node i uses.
    std::array<std::array<int, Dim>, count> _index;
};

// Serendipity functions of quad8 and hex20, from the natural coordinates a of the nodes:
// corner: prod(1 + a_k x_k) / 2^D * (sum(a_k x_k) - (D - 1));
// mid-edge node of an edge along direction e (a_e = 0):
//   (1 - x_e^2) prod_{k != e}(1 + a_k x_k) / 2^(D - 1).
template <int Dim>
class SerendipityShape final : public ShapeFamily
{
public:
    static constexpr int count = Dim == 2 ? 8 : 20;

    // A node with a zero natural coordinate is taken as a mid-edge node, and that direction is its
    // edge direction; nodes without one stay corners at -1.
    explicit SerendipityShape(KvCellType type) : ShapeFamily(Dim, count)
    {
        const KvCellGeometry geometry(type);
        for (int i = 0; i < numFunctions(); ++i)
        {
            const arma::vec natural = geometry.nodeNaturalCoordinates(i);
            _edgeDirection[size_t(i)] = -1;
            for (int k = 0; k < Dim; ++k)
            {
                _a[size_t(i)][size_t(k)] = natural(arma::uword(k));
                if (natural(arma::uword(k)) == 0)
                    _edgeDirection[size_t(i)] = k;
            }
        }
    }

private:
    // Example: Dim 2 gives a corner scale of 1/4 and an edge scale of 1/2; Dim 3 gives 1/8 and
    // 1/4.
    static constexpr double cornerScale = 1.0 / power(2, Dim);
    static constexpr double edgeScale = 1.0 / power(2, Dim - 1);

    // 1 + a_k x_k of function i, with the factor of its edge direction set to 1.
    std::array<double, Dim> linearFactors(size_t i, const double* xi) const
    {
        std::array<double, Dim> f;
        for (size_t k = 0; k < Dim; ++k)
            f[k] = int(k) == _edgeDirection[i] ? 1.0 : 1 + _a[i][k] * xi[k];
        return f;
    }

    // Product of all factors except index skip; passing skip = Dim leaves none out.
    static double productWithout(const std::array<double, Dim>& f, size_t skip)
    {
        double p = 1;
        for (size_t k = 0; k < Dim; ++k)
            if (k != skip)
                p *= f[k];
        return p;
    }

    double cornerSum(size_t i, const double* xi) const
    {
        // Starting at -(D - 1) makes a corner's value 1 at its own node: the sum there is D - (D -
        // 1) = 1 and the product 2^D cancels the scale 1/2^D.
        double sum = -(Dim - 1);
        for (size_t k = 0; k < Dim; ++k)
            sum += _a[i][k] * xi[k];
        return sum;
    }

    void fillValues(const double* xi, double* N) const override
    {
        for (size_t i = 0; i < count; ++i)
        {
            const std::array<double, Dim> f = linearFactors(i, xi);
            const int e = _edgeDirection[i];
            // Example for quad8 with corner a = (-1, -1): at xi = (-1, -1) it is 1/4 * 2 * 2 * 1 =
            // 1; at the mid-edge point (0, -1) the sum 0 + 1 - 1 vanishes, so it is 0.
            N[i] = e < 0 ? cornerScale * productWithout(f, Dim) * cornerSum(i, xi)
                         : edgeScale * (1 - xi[e] * xi[e]) * productWithout(f, Dim);
        }
    }

    void fillDerivatives(const double* xi, double* dN) const override
    {
        for (size_t i = 0; i < count; ++i)
        {
            const std::array<double, Dim> f = linearFactors(i, xi);
            const int e = _edgeDirection[i];
            for (size_t k = 0; k < Dim; ++k)
            {
                const double others = productWithout(f, k);
                const double a = _a[i][k];
                if (e < 0)
                    dN[i * Dim + k] = cornerScale * a * others * (cornerSum(i, xi) + f[k]);
                else if (int(k) == e)
                    dN[i * Dim + k] = edgeScale * -2 * xi[k] * others;
                else
                    dN[i * Dim + k] = edgeScale * (1 - xi[e] * xi[e]) * a * others;
            }
        }
    }

    // Natural coordinates of each function's node, one row per function.
    std::array<std::array<double, Dim>, count> _a;
    std::array<int, count> _edgeDirection; // -1 for a corner
};

// Triangles in the barycentric coordinates L = (1 - r - s, r, s). Each function belongs to a
// pair of vertices (a, b): a vertex (a, a) or the middle of edge a-b. Order 1: N = L_a;
// order 2: vertex L_a (2 L_a - 1), mid-edge node 4 L_a L_b.
template <int Order>
class TriangleShape final : public ShapeFamily
{
public:
    static constexpr int count = Order == 1 ? 3 : 6;

    // Vertices 0 to 2 pair with themselves; for tri6 the node edgeNode(e, 2) of each edge takes
    // the pair edgeNode(e, 0) and edgeNode(e, 1).
    explicit TriangleShape(KvCellType type) : ShapeFamily(2, count)
    {
        const KvCellGeometry geometry(type);
        for (int v = 0; v < 3; ++v)
            _pair[size_t(v)] = {v, v};
        // The Order == 2 test stops the loop for tri3, which keeps only its three vertex
        // functions.
        for (int e = 0; e < geometry.numEdges() && Order == 2; ++e)
            _pair[size_t(geometry.edgeNode(e, 2))] = {geometry.edgeNode(e, 0), geometry.edgeNode(e, 1)};
    }

private:
    // d L_v / d r and d L_v / d s.
    static constexpr double dL[3][2] = {{-1, -1}, {1, 0}, {0, 1}};

    static std::array<double, 3> barycentric(const double* xi)
    {
        // Example: xi = (0.2, 0.3) gives L = (0.5, 0.2, 0.3); the three always sum to 1.
        return {1 - xi[0] - xi[1], xi[0], xi[1]};
    }

    void fillValues(const double* xi, double* N) const override
    {
        const std::array<double, 3> L = barycentric(xi);
        for (size_t i = 0; i < count; ++i)
        {
            const double La = L[size_t(_pair[i][0])];
            const double Lb = L[size_t(_pair[i][1])];
            if constexpr (Order == 1)
                N[i] = La;
            else
                N[i] = _pair[i][0] == _pair[i][1] ? La * (2 * La - 1) : 4 * La * Lb;
        }
    }

    void fillDerivatives(const double* xi, double* dN) const override
    {
        const std::array<double, 3> L = barycentric(xi);
        for (size_t i = 0; i < count; ++i)
        {
            const int a = _pair[i][0];
            const int b = _pair[i][1];
            for (size_t k = 0; k < 2; ++k)
            {
                if constexpr (Order == 1)
                    dN[i * 2 + k] = dL[a][k];
                else if (a == b)
                    dN[i * 2 + k] = (4 * L[size_t(a)] - 1) * dL[a][k];
                else
                    dN[i * 2 + k] = 4 * (dL[a][k] * L[size_t(b)] + L[size_t(a)] * dL[b][k]);
            }
        }
    }

    // Indices (a, b) into L for each function: equal for a vertex, the edge's two ends for a
    // mid-edge node.
    std::array<std::array<int, 2>, count> _pair;
};

// The shape singletons, one per family.
template <class Shape, KvCellType Type>
const KvShape* instance()
{
    // A function-local static, initialised once on first use as C++ guarantees, then shared; its
    // construction reads the cell geometry of Type.
    static const Shape shape(Type);
    return &shape;
}

const KvShape* line2() { return instance<LagrangeShape<1, 1>, KvLine2>(); }
const KvShape* line3() { return instance<LagrangeShape<1, 2>, KvLine3>(); }
const KvShape* quad4() { return instance<LagrangeShape<2, 1>, KvQuad4>(); }
const KvShape* quad8() { return instance<SerendipityShape<2>, KvQuad8>(); }
const KvShape* quad9() { return instance<LagrangeShape<2, 2>, KvQuad9>(); }
const KvShape* tri3() { return instance<TriangleShape<1>, KvTri3>(); }
const KvShape* tri6() { return instance<TriangleShape<2>, KvTri6>(); }
const KvShape* hex8() { return instance<LagrangeShape<3, 1>, KvHex8>(); }
const KvShape* hex20() { return instance<SerendipityShape<3>, KvHex20>(); }
const KvShape* hex27() { return instance<LagrangeShape<3, 2>, KvHex27>(); }

// The full and the linear shape of each type that has a shape; an interface has those of its
// mid-plane.
struct TypeShapes
{
    KvCellType type;
    const KvShape* (*full)();
    const KvShape* (*linear)();
};

// Interface types have no shape of their own: Interface4 and Interface6 take line2 and Interface8
// takes quad4, as both full and linear shape. Types missing from the table get null from both
// lookups.
const TypeShapes typeShapes[] = {
    {KvLine2, line2, line2},        {KvLine3, line3, line2},        {KvQuad4, quad4, quad4},
    {KvQuad8, quad8, quad4},        {KvQuad9, quad9, quad4},        {KvTri3, tri3, tri3},
    {KvTri6, tri6, tri3},           {KvHex8, hex8, hex8},           {KvHex20, hex20, hex8},
    {KvHex27, hex27, hex8},         {KvInterface4, line2, line2},   {KvInterface6, line2, line2},
    {KvInterface8, quad4, quad4},
};

const TypeShapes* shapesOf(KvCellType type)
{
    // Linear search over the 13 entries.
    for (const TypeShapes& shapes : typeShapes)
        if (shapes.type == type)
            return &shapes;
    return nullptr;
}

// Stack storage for the natural derivatives of any shape.
class NaturalDerivatives
{
public:
    // Wraps the fixed buffer as a dimension() x numFunctions() matrix without copying; strict mode
    // binds it to that memory, and since the size already matches, naturalDerivatives writes
    // straight into the buffer.
    NaturalDerivatives(const KvShape& shape, const arma::vec& xi)
        : _dN(_buffer.data(), arma::uword(shape.dimension()), arma::uword(shape.numFunctions()), false, true)
    {
        shape.naturalDerivatives(xi, _dN);
    }

    // Copying is deleted so the matrix and the buffer it views always stay together in one object.
    NaturalDerivatives(const NaturalDerivatives&) = delete;
    NaturalDerivatives& operator=(const NaturalDerivatives&) = delete;

    const arma::mat& matrix() const { return _dN; }

private:
    // 3 * 27 = 81 doubles, enough for every shape in the table; hex27 needs all of them.
    std::array<double, maxDimension * maxFunctions> _buffer;
    arma::mat _dN;
};

using Matrix3 = std::array<std::array<double, maxDimension>, maxDimension>;

// Inverse of a square Jacobian of size 1 to 3 with a non-zero determinant.
Matrix3 inverse(const arma::mat& J, double det)
{
    // Zero-filled so the unused rows and columns of a smaller Jacobian stay 0.
    Matrix3 inv{};
    if (J.n_rows == 1)
        inv[0][0] = 1 / det;
    else if (J.n_rows == 2)
    {
        // 2 x 2: swap the diagonal, negate the off-diagonal, divide by the determinant.
        inv[0][0] = J(1, 1) / det;
        inv[0][1] = -J(0, 1) / det;
        inv[1][0] = -J(1, 0) / det;
        inv[1][1] = J(0, 0) / det;
    }
    else
        for (arma::uword r = 0; r < 3; ++r)
            for (arma::uword c = 0; c < 3; ++c)
            {
                // Cofactor of (c, r), by cyclic indices.
                const arma::uword c1 = (c + 1) % 3, c2 = (c + 2) % 3, r1 = (r + 1) % 3, r2 = (r + 2) % 3;
                // Adjugate: entry (r, c) is the cofactor of J at (c, r); with cyclic indices the
                // cofactor's sign comes out without a separate factor.
                inv[r][c] = (J(c1, r1) * J(c2, r2) - J(c1, r2) * J(c2, r1)) / det;
            }
    return inv;
}

void checkJacobianRows(const KvShape& shape, const arma::mat& J, const char* operation)
{
    // Example: a quad4 (2-D) shape given a Jacobian with 3 rows throws here.
    if (J.n_rows != arma::uword(shape.dimension()))
        throw std::invalid_argument(std::string("KvShape::") + operation + ": the Jacobian has "
                                    + std::to_string(J.n_rows) + " rows, the shape "
                                    + std::to_string(shape.dimension()) + " dimensions");
}

// Dot product of rows a and b of J, one entry of the metric J J^T.
double rowDot(const arma::mat& J, arma::uword a, arma::uword b)
{
    double sum = 0;
    for (arma::uword j = 0; j < J.n_cols; ++j)
        sum += J(a, j) * J(b, j);
    return sum;
}

// Same resize-only-on-mismatch rule as the family outputs, so a caller's reused matrix keeps its
// memory.
void sizeDerivatives(const KvShape& shape, arma::mat& d)
{
    if (d.n_rows != arma::uword(shape.dimension()) || d.n_cols != arma::uword(shape.numFunctions()))
        d.set_size(arma::uword(shape.dimension()), arma::uword(shape.numFunctions()));
}

} // namespace

const KvShape* KvShape::forType(KvCellType type)
{
    const TypeShapes* shapes = shapesOf(type);
    // Null for a type missing from the table.
    return shapes ? shapes->full() : nullptr;
}

const KvShape* KvShape::linearForType(KvCellType type)
{
    const TypeShapes* shapes = shapesOf(type);
    // Example: quad8 and quad9 both give quad4, and tri6 gives tri3.
    return shapes ? shapes->linear() : nullptr;
}

void KvShape::jacobian(const arma::vec& xi, const arma::mat& X, arma::mat& J) const
{
    // X needs one row per shape function; it may have more columns than dimension(), so a quad4 in
    // space with 3 columns gives a 2 x 3 J.
    if (X.n_rows != arma::uword(_numFunctions))
        throw std::invalid_argument("KvShape::jacobian: " + std::to_string(X.n_rows)
                                    + " node rows for " + std::to_string(_numFunctions)
                                    + " functions");
    // The natural derivatives live in a stack buffer, so no heap matrix is made for them.
    const NaturalDerivatives dN(*this, xi);
    jacobianOf(dN.matrix(), X, J);
}

void KvShape::jacobianOf(const arma::mat& dN, const arma::mat& X, arma::mat& J)
{
    if (X.n_rows != dN.n_cols)
        throw std::invalid_argument("KvShape::jacobianOf: node rows and shape functions differ");
    // A small product: loops beat a BLAS call at these sizes.
    J.set_size(dN.n_rows, X.n_cols);
    // Entry (r, c) sums dN(r, k) * X(k, c) over the nodes k; row r is d x / d xi_r.
    for (arma::uword c = 0; c < X.n_cols; ++c)
        for (arma::uword r = 0; r < dN.n_rows; ++r) {
            double sum = 0.0;
            for (arma::uword k = 0; k < dN.n_cols; ++k)
                sum += dN.at(r, k) * X.at(k, c);
            J.at(r, c) = sum;
        }
}

double KvShape::determinant(const arma::mat& J)
{
    // Only 1 x 1, 2 x 2 and 3 x 3 pass; a 2 x 3 surface Jacobian must go through measure instead.
    if (J.n_rows != J.n_cols || J.n_rows == 0 || J.n_rows > maxDimension)
        throw std::invalid_argument("KvShape::determinant: the Jacobian is " + std::to_string(J.n_rows)
                                    + " x " + std::to_string(J.n_cols)
                                    + ", not square of size 1 to 3");
    switch (J.n_rows)
    {
    case 1:
        return J(0, 0);
    case 2:
        return J(0, 0) * J(1, 1) - J(0, 1) * J(1, 0);
    default:
        // Cofactor expansion along the first row.
        return J(0, 0) * (J(1, 1) * J(2, 2) - J(1, 2) * J(2, 1))
             - J(0, 1) * (J(1, 0) * J(2, 2) - J(1, 2) * J(2, 0))
             + J(0, 2) * (J(1, 0) * J(2, 1) - J(1, 1) * J(2, 0));
    }
}

double KvShape::measure(const arma::mat& J)
{
    // Square: the element is |det J|, a length, area or volume by size.
    if (J.n_rows == J.n_cols)
        return std::fabs(determinant(J));
    // Non-square: only 1 or 2 rows with at least as many columns; 3 rows that are not square have
    // no element here.
    if (J.n_rows == 0 || J.n_rows > 2 || J.n_cols < J.n_rows)
        throw std::invalid_argument("KvShape::measure: no measure of a " + std::to_string(J.n_rows)
                                    + " x " + std::to_string(J.n_cols) + " Jacobian");
    const double g00 = rowDot(J, 0, 0);
    // Line: the length element is |d x / d xi|; a row (3, 4) gives 5.
    if (J.n_rows == 1)
        return std::sqrt(g00);
    const double g01 = rowDot(J, 0, 1);
    const double g11 = rowDot(J, 1, 1);
    // Surface: sqrt of the Gram determinant g00 g11 - g01^2, clamped at 0 so rounding cannot make
    // the root NaN. Example: rows (1, 0, 0) and (0, 2, 0) give sqrt(1 * 4 - 0) = 2.
    return std::sqrt(std::max(0.0, g00 * g11 - g01 * g01));
}

void KvShape::cartesianDerivatives(const arma::vec& xi, const arma::mat& J, arma::mat& dNdx) const
{
    // Needs J with dimension() rows; determinant below then throws unless J is also square.
    checkJacobianRows(*this, J, "cartesianDerivatives");
    const double det = determinant(J);
    // The product of row lengths bounds |det J| (Hadamard), so the test below is relative and does
    // not depend on the cell's size.
    double rowNorms = 1;
    for (arma::uword r = 0; r < J.n_rows; ++r)
        rowNorms *= std::sqrt(rowDot(J, r, r));
    // Written as !(x > y) so a NaN determinant also counts as singular.
    if (!(std::fabs(det) > degenerate * rowNorms))
        throw std::domain_error("KvShape::cartesianDerivatives: singular Jacobian");
    const Matrix3 inv = inverse(J, det);
    const NaturalDerivatives natural(*this, xi);
    const arma::mat& dN = natural.matrix();
    sizeDerivatives(*this, dNdx);
    // dNdx = J^-1 dN column by column. Example in 1-D: J = [2] gives inv = 0.5, so each dN/dx is
    // half of dN/dxi.
    for (arma::uword i = 0; i < dN.n_cols; ++i)
        for (arma::uword r = 0; r < dN.n_rows; ++r)
        {
            double sum = 0;
            for (arma::uword k = 0; k < dN.n_rows; ++k)
                sum += inv[r][k] * dN(k, i);
            dNdx(r, i) = sum;
        }
}

void KvShape::tangentialDerivatives(const arma::vec& xi, const arma::mat& J, arma::mat& dNds) const
{
    checkJacobianRows(*this, J, "tangentialDerivatives");
    // Fewer columns than rows leave no room for an orthonormal frame, and more than 3 columns
    // would not fit the frame arrays.
    if (J.n_cols < J.n_rows || J.n_cols > maxDimension)
        throw std::invalid_argument("KvShape::tangentialDerivatives: a " + std::to_string(J.n_rows)
                                    + " x " + std::to_string(J.n_cols)
                                    + " Jacobian spans no tangent space");
    // Orthonormal frame e of the tangent space by Gram-Schmidt on the rows of J, with
    // J.row(k) = sum_m A(k, m) e_m, A lower triangular.
    const arma::uword n = J.n_rows, c = J.n_cols;
    Matrix3 A{};
    Matrix3 e{};
    // Each row of J, minus its projections on the earlier axes, gives the next axis; A[k][m] keeps
    // each projection's length.
    for (arma::uword k = 0; k < n; ++k)
    {
        std::array<double, maxDimension> v{};
        for (arma::uword j = 0; j < c; ++j)
            v[j] = J(k, j);
        for (arma::uword m = 0; m < k; ++m)
        {
            for (arma::uword j = 0; j < c; ++j)
                A[k][m] += J(k, j) * e[m][j];
            for (arma::uword j = 0; j < c; ++j)
                v[j] -= A[k][m] * e[m][j];
        }
        double norm = 0;
        for (arma::uword j = 0; j < c; ++j)
            norm += v[j] * v[j];
        norm = std::sqrt(norm);
        // Relative test: a remainder tiny against row k's own length means row k is nearly
        // parallel to earlier rows; a NaN also fails.
        if (!(norm > degenerate * std::sqrt(rowDot(J, k, k))))
            throw std::domain_error("KvShape::tangentialDerivatives: degenerate Jacobian");
        // The diagonal of A holds each remainder's positive length, so forward substitution can
        // divide by it.
        A[k][k] = norm;
        for (arma::uword j = 0; j < c; ++j)
            e[k][j] = v[j] / norm;
    }
    // dN/dxi_k = sum_m A(k, m) dN/dt_m: solve by forward substitution.
    const NaturalDerivatives natural(*this, xi);
    const arma::mat& dN = natural.matrix();
    sizeDerivatives(*this, dNds);
    // For each function, solve A t = dN(:, i) one row at a time from rows already solved. Example:
    // a single row (3, 4, 0) gives A = 5 and frame axis (0.6, 0.8, 0), so dN/ds = dN/dxi / 5.
    for (arma::uword i = 0; i < dN.n_cols; ++i)
        for (arma::uword k = 0; k < n; ++k)
        {
            double rest = dN(k, i);
            for (arma::uword m = 0; m < k; ++m)
                rest -= A[k][m] * dNds(m, i);
            dNds(k, i) = rest / A[k][k];
        }
}
