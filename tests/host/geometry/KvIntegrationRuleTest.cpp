/*
 * Tests the quadrature rules that KvIntegrationRule hands out: element rules per cell type and
 * border rules per border. Each rule is checked by summing weight times monomial over its points
 * and comparing the sum with a closed-form integral over the box [-1, 1]^d or the unit triangle.
 * One parameterised suite runs over a table of types with their expected point counts and degrees.
 * Two more run over continuum and interface types for border rules, mapping border points through
 * KvCellGeometry::borderToNatural and into KvShape to confirm they lie on their border. Plain
 * tests cover types with no rule, cached rules and constructor argument checks.
 */
#include "KvCellGeometry.h"
#include "KvIntegrationRule.h"
#include "KvShape.h"
#include "ReferenceCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Recursive n!; any n of 1 or less gives 1, so factorial(0) is 1, as the triangle formula needs.
double factorial(int n)
{
    return n <= 1 ? 1.0 : n * factorial(n - 1);
}

// Exact integral of x^e over [-1, 1].
double lineIntegral(int e)
{
    // Odd powers cancel over the symmetric interval; an even e gives 2/(e + 1), so e = 2 gives
    // 2/3.
    return e % 2 == 1 ? 0.0 : 2.0 / (e + 1);
}

// Product of x(k)^exponents[k] over the listed coordinates; x must have at least as many entries
// as exponents.
double monomial(const arma::vec& x, const std::vector<int>& exponents)
{
    double value = 1;
    for (size_t k = 0; k < exponents.size(); ++k)
        value *= std::pow(x(arma::uword(k)), exponents[k]);
    return value;
}

// Quadrature sum of weight(i) times the monomial at point(i), taken in the rule's own coordinates.
double integrate(const KvIntegrationRule& rule, const std::vector<int>& exponents)
{
    double sum = 0;
    for (int i = 0; i < rule.numPoints(); ++i)
        sum += rule.weight(i) * monomial(rule.point(i), exponents);
    return sum;
}

// Checks that a rule on [-1, 1]^d integrates every monomial of degree up to maxDegree in each
// coordinate exactly.
void expectExactOnBox(const KvIntegrationRule& rule, int d, int maxDegree)
{
    // Each m in [0, count) encodes one exponent per coordinate in base maxDegree + 1. For d = 2
    // and maxDegree = 3 there are 16 monomials, and m = 6 decodes to exponents {2, 1}, with exact
    // value 2/3 * 0 = 0.
    const int count = int(std::pow(maxDegree + 1, d));
    for (int m = 0; m < count; ++m)
    {
        std::vector<int> exponents;
        double exact = 1;
        for (int k = 0, rest = m; k < d; ++k, rest /= maxDegree + 1)
        {
            exponents.push_back(rest % (maxDegree + 1));
            // The box integral of a product monomial factors into one line integral per
            // coordinate.
            exact *= lineIntegral(exponents.back());
        }
        EXPECT_NEAR(integrate(rule, exponents), exact, 1e-14) << "monomial " << m;
    }
}

// Checks a rule on the triangle (0,0), (1,0), (0,1) up to the total degree maxDegree.
void expectExactOnTriangle(const KvIntegrationRule& rule, int maxDegree)
{
    // The exact integral of x^a y^b over the unit triangle is a! b! / (a + b + 2)!; for a = 1, b =
    // 0 that is 1/6.
    for (int a = 0; a <= maxDegree; ++a)
        for (int b = 0; a + b <= maxDegree; ++b)
            EXPECT_NEAR(integrate(rule, {a, b}), factorial(a) * factorial(b) / factorial(a + b + 2), 1e-15)
                << "x^" << a << " y^" << b;
}

// One row of the element-rule table: the type, the point count its rule must have and the degree
// to check.
struct ElementRuleRow
{
    KvCellType type;
    int numPoints;
    int degree; // per coordinate on boxes, total on triangles
};

// Each rule integrates the products of two shape functions of its type exactly: twice the
// shape's degree.
const std::vector<ElementRuleRow> elementRules{
    {KvLine2, 2, 3},       {KvLine3, 3, 5},       {KvQuad4, 4, 3},       {KvQuad8, 9, 5},
    {KvQuad9, 9, 5},       {KvTri3, 3, 2},        {KvTri6, 6, 4},        {KvHex8, 8, 3},
    {KvHex20, 27, 5},      {KvHex27, 27, 5},      {KvInterface4, 2, 3}, {KvInterface6, 2, 3},
    {KvInterface8, 4, 3},
};

class ElementRule : public testing::TestWithParam<ElementRuleRow>
{
};

INSTANTIATE_TEST_SUITE_P(Rule, ElementRule, testing::ValuesIn(elementRules),
                         [](const testing::TestParamInfo<ElementRuleRow>& info) {
                             // Names each instance after the cell's geometry name, so a failure
                             // shows which type broke.
                             return std::string(KvCellGeometry(info.param.type).name());
                         });

std::vector<KvCellType> borderRuleTypes()
{
    // Border rules are checked on every continuum type plus the three interface types, which
    // continuumShapeTypes leaves out.
    std::vector<KvCellType> types = continuumShapeTypes();
    types.insert(types.end(), {KvInterface4, KvInterface6, KvInterface8});
    return types;
}

std::string typeName(const testing::TestParamInfo<KvCellType>& info)
{
    return KvCellGeometry(info.param).name();
}

class BorderRule : public testing::TestWithParam<KvCellType>
{
};
// Runs only on continuum types, whose shape has one function per geometry node (checked in
// KvShapeTest), so shape values can be indexed by node number.
class ContinuumBorderRule : public BorderRule
{
};

INSTANTIATE_TEST_SUITE_P(Rule, BorderRule, testing::ValuesIn(borderRuleTypes()), typeName);
INSTANTIATE_TEST_SUITE_P(Rule, ContinuumBorderRule, testing::ValuesIn(continuumShapeTypes()), typeName);

// Linear scan of the border's node list for the node.
bool onBorder(const KvCellGeometry& geometry, int border, int node)
{
    for (int i = 0; i < geometry.numBorderNodes(border); ++i)
        if (geometry.borderNode(border, i) == node)
            return true;
    return false;
}

} // namespace

TEST_P(ElementRule, IntegratesItsDegreeExactly)
{
    const ElementRuleRow& row = GetParam();
    const KvIntegrationRule& rule = KvIntegrationRule::elementRule(row.type);
    const int d = KvCellGeometry(row.type).naturalDimension();
    ASSERT_EQ(rule.numPoints(), row.numPoints);
    for (int i = 0; i < rule.numPoints(); ++i)
    {
        EXPECT_EQ(rule.point(i).n_elem, arma::uword(d));
        EXPECT_GT(rule.weight(i), 0);
        // For element rules the natural point must equal the rule point exactly, with zero
        // tolerance.
        EXPECT_TRUE(arma::approx_equal(rule.naturalPoint(i), rule.point(i), "absdiff", 0));
    }
    // Triangle rules are checked by total degree; all other types per coordinate on the box.
    if (row.type == KvTri3 || row.type == KvTri6)
        expectExactOnTriangle(rule, row.degree);
    else
        expectExactOnBox(rule, d, row.degree);
}

TEST(KvIntegrationRule, TypesWithoutShapeHaveNoRule)
{
    // For each listed value, both lookups return an empty rule rather than throwing.
    for (int type : {-1, 2, 3, 11, 16, 18, 21, 23, 25, 26, 27, 28, 29, 30, 31, 32, 99})
    {
        EXPECT_EQ(KvIntegrationRule::elementRule(KvCellType(type)).numPoints(), 0) << type;
        EXPECT_EQ(KvIntegrationRule::borderRule(KvCellType(type), 0).numPoints(), 0) << type;
    }
    // Index 4 on a quadrilateral, index -1 and index 2 on a line also give an empty rule.
    EXPECT_EQ(KvIntegrationRule::borderRule(KvQuad4, 4).numPoints(), 0);
    EXPECT_EQ(KvIntegrationRule::borderRule(KvQuad4, -1).numPoints(), 0);
    EXPECT_EQ(KvIntegrationRule::borderRule(KvLine2, 2).numPoints(), 0);
}

TEST(KvIntegrationRule, RulesAreBuiltOnce)
{
    // Equal addresses show that repeated lookups return the same stored rule object.
    EXPECT_EQ(&KvIntegrationRule::elementRule(KvHex20), &KvIntegrationRule::elementRule(KvHex20));
    EXPECT_EQ(&KvIntegrationRule::borderRule(KvHex20, 3), &KvIntegrationRule::borderRule(KvHex20, 3));
}

TEST(KvIntegrationRule, ConstructorRefusesMismatchedLists)
{
    // One point with two weights is refused, and so is a natural-point list whose length differs
    // from the point list.
    EXPECT_THROW(KvIntegrationRule({arma::vec{0.0}}, {1.0, 1.0}), std::invalid_argument);
    EXPECT_THROW(KvIntegrationRule({arma::vec{0.0}}, {1.0}, {arma::vec{1.0}, arma::vec{0.0}}),
                 std::invalid_argument);
}

// Line ends get one point of weight 1; edges 2 or 3 Gauss points, quadrilateral faces 2 x 2 or
// 3 x 3, by the border's node count; each exact to its degree over the border.
TEST_P(BorderRule, RuleFollowsTheBorderGeometry)
{
    const KvCellGeometry geometry(GetParam());
    for (int b = 0; b < geometry.numBorders(); ++b)
    {
        SCOPED_TRACE("border " + std::to_string(b));
        const KvIntegrationRule& rule = KvIntegrationRule::borderRule(GetParam(), b);
        const int nodes = geometry.numBorderNodes(b);
        // The kind of border follows the cell's dimension: ends of lines, edges of surface cells,
        // faces of volume cells.
        switch (geometry.dimension())
        {
        case 1:
            // A line end is a single point: one rule point with no coordinates and weight 1.
            ASSERT_EQ(rule.numPoints(), 1);
            EXPECT_EQ(rule.point(0).n_elem, 0u);
            EXPECT_EQ(rule.weight(0), 1.0);
            break;
        case 2:
            ASSERT_EQ(rule.numPoints(), nodes == 2 ? 2 : 3);
            // n Gauss points integrate degree 2n - 1 exactly: 2 points up to degree 3, 3 points up
            // to degree 5.
            expectExactOnBox(rule, 1, 2 * rule.numPoints() - 1);
            break;
        default:
            ASSERT_EQ(rule.numPoints(), nodes == 4 ? 4 : 9);
            // Tensor Gauss rules on the face: 2 x 2 is exact to degree 3 per coordinate, 3 x 3 to
            // degree 5.
            expectExactOnBox(rule, 2, rule.numPoints() == 4 ? 3 : 5);
        }
        // Each stored natural point must be exactly the border point mapped into the cell.
        for (int i = 0; i < rule.numPoints(); ++i)
            EXPECT_TRUE(arma::approx_equal(rule.naturalPoint(i), geometry.borderToNatural(b, rule.point(i)),
                                           "absdiff", 0));
    }
}

// At a border point the shape functions of the nodes off the border vanish.
TEST_P(ContinuumBorderRule, NaturalPointsLieOnTheBorder)
{
    const KvCellGeometry geometry(GetParam());
    const KvShape& shape = *KvShape::forType(GetParam());
    arma::vec N;
    for (int b = 0; b < geometry.numBorders(); ++b)
    {
        const KvIntegrationRule& rule = KvIntegrationRule::borderRule(GetParam(), b);
        for (int i = 0; i < rule.numPoints(); ++i)
        {
            // Shape values at the cell-natural coordinates of each border point.
            shape.values(rule.naturalPoint(i), N);
            for (int node = 0; node < geometry.numNodes(); ++node)
                if (!onBorder(geometry, b, node))
                {
                    // A nonzero value for a node off the border would mean the point left the
                    // border.
                    EXPECT_NEAR(N(arma::uword(node)), 0.0, 1e-15) << "border " << b << " node " << node;
                }
        }
    }
}
