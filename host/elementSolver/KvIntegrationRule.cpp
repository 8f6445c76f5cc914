/*
 * Builds quadrature rules per cell type and per border of each type, in static tables filled on
 * first use. Element rules are Gauss tensor products on lines, quadrilaterals and hexahedra, and
 * vertex-symmetric orbit rules on triangles. Border rules integrate in the border's own
 * coordinates. Each also carries the matching natural coordinates of the cell, mapped through the
 * geometry's borderToNatural. Lookups with a type or border out of range get one shared empty
 * rule.
 */
#include "KvIntegrationRule.h"

#include "KvCellGeometry.h"
#include "KvShape.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Gauss-Legendre points and weights on [-1, 1], 1 to 3 points.
struct LineRule
{
    std::vector<double> points;
    std::vector<double> weights;
};

LineRule gaussLegendre(int numPoints)
{
    switch (numPoints)
    {
    case 1:
        // One point at the centre, weighted by the interval's length 2; exact to degree 1.
        return {{0.0}, {2.0}};
    case 2:
    {
        const double a = 1 / std::sqrt(3.0);
        return {{-a, a}, {1.0, 1.0}};
    }
    // Any count other than 1 or 2 gets the three-point rule, exact to degree 5.
    default:
    {
        const double a = std::sqrt(0.6);
        return {{-a, 0.0, a}, {5.0 / 9, 8.0 / 9, 5.0 / 9}};
    }
    }
}

// The tensor product of the numPoints-point Gauss rule in dimension directions, the first
// coordinate running fastest.
KvIntegrationRule gaussRule(int dimension, int numPoints)
{
    const LineRule line = gaussLegendre(numPoints);
    const size_t n = line.points.size();
    size_t total = 1;
    for (int k = 0; k < dimension; ++k)
        total *= n;
    std::vector<arma::vec> points;
    std::vector<double> weights;
    for (size_t p = 0; p < total; ++p)
    {
        arma::vec point(static_cast<arma::uword>(dimension));
        double weight = 1;
        // Point p's index in each direction is one base-n digit of p, the lowest digit first.
        // Example, n = 2 in two dimensions: p = 2 gives indices (0, 1) and p = 3 gives (1, 1).
        size_t rest = p;
        for (int k = 0; k < dimension; ++k, rest /= n)
        {
            point(arma::uword(k)) = line.points[rest % n];
            weight *= line.weights[rest % n];
        }
        points.push_back(point);
        weights.push_back(weight);
    }
    return KvIntegrationRule(points, weights);
}

// Points of a triangle rule symmetric under the vertex permutations: (a, a), (1 - 2a, a),
// (a, 1 - 2a) for each orbit a, with the weight of the orbit.
KvIntegrationRule triangleRule(const std::vector<std::array<double, 2>>& orbits)
{
    std::vector<arma::vec> points;
    std::vector<double> weights;
    for (const std::array<double, 2>& orbit : orbits)
    {
        const double a = orbit[0];
        // The three points of one orbit share its weight. Example: a = 1/6 gives (1/6, 1/6), (2/3,
        // 1/6) and (1/6, 2/3), and three weights of 1/6 sum to 1/2, the reference triangle's area.
        for (const arma::vec& point : {arma::vec{a, a}, arma::vec{1 - 2 * a, a}, arma::vec{a, 1 - 2 * a}})
        {
            points.push_back(point);
            weights.push_back(orbit[1]);
        }
    }
    return KvIntegrationRule(points, weights);
}

// Three points, exact to degree 2.
KvIntegrationRule triangle3()
{
    return triangleRule({{1.0 / 6, 1.0 / 6}});
}

// Six points, exact to degree 4.
KvIntegrationRule triangle6()
{
    const double r = std::sqrt(38 - 44 * std::sqrt(0.4));
    const double s = std::sqrt(213125 - 53320 * std::sqrt(10.0));
    return triangleRule({{(8 - std::sqrt(10.0) + r) / 18, (620 + s) / 7440},
                         {(8 - std::sqrt(10.0) - r) / 18, (620 - s) / 7440}});
}

KvIntegrationRule ruleOfType(KvCellType type)
{
    switch (type)
    {
    case KvLine2:
    case KvInterface4:
    case KvInterface6:
        // Interface cells get a rule one dimension below their node count's solid: two points on a
        // line for four and six nodes, 2 x 2 for eight.
        return gaussRule(1, 2);
    case KvLine3:
        return gaussRule(1, 3);
    case KvQuad4:
    case KvInterface8:
        return gaussRule(2, 2);
    case KvQuad8:
    case KvQuad9:
        return gaussRule(2, 3);
    case KvTri3:
        return triangle3();
    case KvTri6:
        return triangle6();
    case KvHex8:
        return gaussRule(3, 2);
    case KvHex20:
    case KvHex27:
        return gaussRule(3, 3);
    // Any type not listed gets an empty rule with no points.
    default:
        return KvIntegrationRule();
    }
}

// The rule of a border in its own coordinates: one point at a line end, 2 or 3 Gauss points on a
// linear or quadratic edge, 2 x 2 or 3 x 3 on a linear or quadratic quadrilateral face.
KvIntegrationRule borderGeometryRule(const KvCellGeometry& geometry, int border)
{
    const int nodes = geometry.numBorderNodes(border);
    switch (geometry.dimension())
    {
    case 1:
        // A line's border is a point: one empty coordinate vector with weight 1.
        return KvIntegrationRule({arma::vec()}, {1.0});
    case 2:
        // More than two border nodes means a quadratic edge and more than four a quadratic face.
        // So a three-node edge gets 3 points, and a four-node face 2 x 2.
        return gaussRule(1, nodes > 2 ? 3 : 2);
    default:
        return gaussRule(2, nodes > 4 ? 3 : 2);
    }
}

std::vector<KvIntegrationRule> borderRulesOfType(KvCellType type)
{
    std::vector<KvIntegrationRule> rules;
    // A type without a shape gets no border rules, so every border lookup for it returns the empty
    // rule.
    if (KvShape::forType(type) == nullptr)
        return rules;
    const KvCellGeometry geometry(type);
    for (int border = 0; border < geometry.numBorders(); ++border)
    {
        const KvIntegrationRule base = borderGeometryRule(geometry, border);
        std::vector<arma::vec> points, natural;
        std::vector<double> weights;
        for (int i = 0; i < base.numPoints(); ++i)
        {
            points.push_back(base.point(i));
            weights.push_back(base.weight(i));
            // Each border point is also mapped into the cell's natural coordinates, kept beside
            // the border coordinates.
            natural.push_back(geometry.borderToNatural(border, base.point(i)));
        }
        rules.emplace_back(points, weights, natural);
    }
    return rules;
}

// Calls make once for each type index in order, to fill the static tables.
template <class Rule, class Make>
std::array<Rule, KvNumCellTypes> perType(Make make)
{
    std::array<Rule, KvNumCellTypes> rules;
    for (int type = 0; type < KvNumCellTypes; ++type)
        rules[size_t(type)] = make(KvCellType(type));
    return rules;
}

bool inRange(int index, size_t size)
{
    return index >= 0 && size_t(index) < size;
}

const KvIntegrationRule& emptyRule()
{
    static const KvIntegrationRule empty;
    return empty;
}

} // namespace

KvIntegrationRule::KvIntegrationRule(std::vector<arma::vec> points, std::vector<double> weights,
                                     std::vector<arma::vec> naturalPoints)
    : _points(std::move(points)), _weights(std::move(weights)), _naturalPoints(std::move(naturalPoints))
{
    // A count mismatch throws, naming all three counts. Natural points may be left out, and
    // naturalPoint then falls back to the points themselves.
    if (_points.size() != _weights.size()
        || (!_naturalPoints.empty() && _naturalPoints.size() != _points.size()))
        throw std::invalid_argument("KvIntegrationRule: " + std::to_string(_points.size())
                                    + " points, " + std::to_string(_weights.size()) + " weights, "
                                    + std::to_string(_naturalPoints.size()) + " natural points");
}

const KvIntegrationRule& KvIntegrationRule::elementRule(KvCellType type)
{
    // A function-local static is built once, on the first call, with thread-safe initialisation,
    // and reused afterwards.
    static const std::array<KvIntegrationRule, KvNumCellTypes> rules =
        perType<KvIntegrationRule>(ruleOfType);
    // A type outside the table gets the shared empty rule rather than an out-of-range read.
    return inRange(type, rules.size()) ? rules[size_t(type)] : emptyRule();
}

const KvIntegrationRule& KvIntegrationRule::borderRule(KvCellType type, int border)
{
    static const std::array<std::vector<KvIntegrationRule>, KvNumCellTypes> rules =
        perType<std::vector<KvIntegrationRule>>(borderRulesOfType);
    if (!inRange(type, rules.size()) || !inRange(border, rules[size_t(type)].size()))
        return emptyRule();
    return rules[size_t(type)][size_t(border)];
}

const arma::vec& KvIntegrationRule::naturalPoint(int i) const
{
    // Element rules carry no natural points, so their own points serve.
    return _naturalPoints.empty() ? _points[size_t(i)] : _naturalPoints[size_t(i)];
}
