// The reaction source term, the derived results (concentrations back to the chemistry, the
// mineral mass "Mm") and the gather, scatter and parameter operations of both models.
#include "GeochemFixture.h"
#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvIntegrationRule.h"
#include "KvValueAccessor.h"
#include "KvpChemicalReaction.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemVectorSet.h"
#include "KvpIphreeqcReaction.h"

#include <gtest/gtest.h>

namespace {
// Node attribute indices, with the same values as in the run-cycle tests.
enum { IonSol = 0, IonSolCompanion = 1, Mineral = 8 };
// Index of the "Mm" Gauss-point attribute that massAt reads.
const int MineralMass = 1;

const KvElement* element(GeochemFixture& fixture, int cell)
{
    // Null when the cell is not a KvElement.
    return dynamic_cast<const KvElement*>(fixture.mesh().cell(cell));
}

// Vector 0 of an element: the reaction source alone (the transport adds none).
arma::vec sourceOf(GeochemFixture& fixture, int cell, bool rhsInUse)
{
    // Both sets are sized nodes times species before fillElementData adds into them, for example 4
    // × 7 = 28 for the default quadrilateral.
    KvpFemMatrixSet matrices({0, 1});
    KvpFemVectorSet vectors({0, 1});
    // With vector 0 not in use no source may be added, which the first test checks last.
    vectors.setInUse(0, rhsInUse);
    const arma::uword size = arma::uword(element(fixture, cell)->numNodes() * fixture.physics().numSpecies());
    matrices.prepare(size);
    vectors.prepare(size);
    fixture.physics().fillElementData(element(fixture, cell), matrices, vectors);
    return vectors.array(0);
}

std::vector<double> massAt(GeochemFixture& fixture, int cell, int point)
{
    const KvGaussAccessor* mass = fixture.physics().gaussAttrAc(MineralMass);
    const double* values = mass->valueAt(element(fixture, cell), point);
    // Copies valueSize() values, one entry per mineral value at the given point.
    return std::vector<double>(values, values + mass->info()->valueSize());
}

GeochemSetup twoSpecies(KvCellType type)
{
    GeochemSetup setup;
    setup.type = type;
    setup.concentrations = "{0, 0}";
    // IonSol {2, 0} at every node: rate 2 for species 0 and none for species 1.
    setup.nodeAttributes = "IonSol = {2, 0}";
    return setup;
}
}

TEST(ReactionSource, InterpolatesTheNodalRatesAndIntegratesThemAgainstTheShapes)
{
    // A right triangle of area 1/2 with rate 2 of species 0 at its three nodes: the consistent
    // integral gives each node 2 A / 3 = 1/3, and species 1 nothing.
    for (GeochemFixture::Model model : {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc}) {
        GeochemFixture fixture(model, twoSpecies(KvTri3));
        ASSERT_TRUE(fixture.loaded());
        const arma::vec rhs = sourceOf(fixture, 0, true);
        ASSERT_EQ(rhs.n_elem, 6u);
        // Species interleave per node: entry 2a is species 0 of node a, and entry 2a + 1 is
        // species 1.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(rhs(arma::uword(2 * a)), 1.0 / 3.0, 1e-14);
            EXPECT_EQ(rhs(arma::uword(2 * a + 1)), 0.0);
        }
        // Rates that vary: the source sums to the integral of the interpolated rate.
        fixture.setNodeValues(IonSol, element(fixture, 0)->node(0), {6, -1});
        const arma::vec varying = sourceOf(fixture, 0, true);
        // The shapes sum to one, so the entries add up to the area times the nodal mean: 0.5 × 10
        // / 3 = 5/3.
        EXPECT_NEAR(varying(0) + varying(2) + varying(4), 0.5 * (6 + 2 + 2) / 3, 1e-14);
        EXPECT_NEAR(varying(1) + varying(3) + varying(5), 0.5 * -1 / 3, 1e-14);
        // Consistent integration weighs a node's own rate double: A/12 × (2·6 + 2 + 2) = 2/3 for
        // node 0 against A/12 × (6 + 2·2 + 2) = 1/2 for node 1.
        EXPECT_GT(varying(0), varying(2));
        // Without the right-hand side in use nothing is added.
        EXPECT_TRUE(arma::all(sourceOf(fixture, 0, false) == 0.0));
    }
}

TEST(ReactionSource, AddsNothingFromZeroRates)
{
    GeochemSetup setup = twoSpecies(KvQuad4);
    setup.nodeAttributes = "IonSol = {0, 0}";
    GeochemFixture fixture(GeochemFixture::Iphreeqc, setup);
    // Zero rates on a quadrilateral add an exact zero to every entry.
    EXPECT_TRUE(arma::all(sourceOf(fixture, 0, true) == 0.0));
}

TEST(ReactionSource, GatherAndScatterFollowTheInterleavedLayout)
{
    GeochemFixture fixture(GeochemFixture::ChemicalReaction);
    const KvElement* quad = element(fixture, 0);
    arma::vec values = arma::regspace(0.0, 27.0), species;
    // 28 values for 4 nodes × 7 species; offset 2 picks every seventh value from index 2 onwards.
    fixture.chemical().getReactionValues(quad, values, species, 2);
    EXPECT_TRUE(arma::all(species == arma::vec({2, 9, 16, 23})));
    arma::vec rhs(28, arma::fill::zeros);
    arma::vec add = {1, 2, 3, 4};
    // Scattering at offset 6 adds 1 to 4 into entries 6, 13, 20 and 27 and leaves the rest zero,
    // so the sum is 10.
    fixture.chemical().FillElementalReaction(quad, rhs, add, 6);
    EXPECT_EQ(rhs(6), 1.0);
    EXPECT_EQ(rhs(27), 4.0);
    EXPECT_EQ(arma::accu(rhs), 10.0);

    GeochemFixture iphreeqc(GeochemFixture::Iphreeqc);
    arma::vec minerals = arma::regspace(0.0, 15.0), component;
    // 16 values for 4 nodes × 4 mineral entries; offset 1 picks every fourth value from index 1.
    iphreeqc.iphreeqc().getMineralValues(element(iphreeqc, 0), minerals, component, 1);
    EXPECT_TRUE(arma::all(component == arma::vec({1, 5, 9, 13})));
}

TEST(DerivedResults, HandTheConcentrationsBackToTheChemistry)
{
    for (GeochemFixture::Model model : {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc}) {
        GeochemFixture fixture(model, [] {
            GeochemSetup s;
            s.cells = 2;
            return s;
        }());
        // Distinct values at node 4 of the two-cell mesh, so a copy taken from the wrong node
        // would show.
        fixture.physics().svAc(0)->setValue(4, std::vector<double>{7, 6, 5, 4, 3, 2, 1}.data());
        EXPECT_TRUE(fixture.physics().calcDerivedResults(true));
        for (int node = 0; node < fixture.numNodes(); ++node)
            EXPECT_EQ(fixture.nodeValues(IonSolCompanion, node), fixture.concentrations(node));
        EXPECT_EQ(fixture.nodeValues(IonSolCompanion, 4), std::vector<double>({7, 6, 5, 4, 3, 2, 1}));
    }
}

TEST(MineralMass, IsTheInterpolatedMineralTimesItsMolarMassAtEachPoint)
{
    struct Case
    {
        KvCellType type;
        const char* minerals;
        const char* mass;
        std::vector<double> expected;  // at every point; empty: left as given
    };
    // Unit square: weights 1 and |J| 1/4 at the four points; thickness 0.1.
    const Case cases[] = {
        {KvQuad4, "{2, 0, 1, 0}", "{0, 0, 0, 0}", {5, 0, 4.61, 0}},
        {KvQuad4, "{2, 1}", "{0, 0}", {9.22, 4.61}},
        {KvQuad4, "{2}", "{0}", {9.22}},
        {KvQuad8, "{2, 0, 1, 0}", "{0, 0, 0, 0}", {}},  // its rule has other weights: checked below
        {KvQuad9, "{2, 0, 1, 0}", "{0, 0, 0, 0}", {}},
        {KvTri6, "{2, 0, 1, 0}", "{0, 0, 0, 0}", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.minerals);
        GeochemSetup setup;
        setup.type = c.type;
        setup.properties = "D = 1e-9, k = 1, phi = 0.3, h = 0.1, v = {0, 0}";
        setup.nodeAttributes = QString("Mineral = %1").arg(c.minerals);
        setup.gaussAttributes = QString("Mm = %1").arg(c.mass);
        GeochemFixture fixture(GeochemFixture::Iphreeqc, setup);
        ASSERT_TRUE(fixture.loaded());
        ASSERT_TRUE(fixture.physics().calcDerivedResults(true));
        const KvIntegrationRule& rule = KvIntegrationRule::elementRule(c.type);
        for (int p = 0; p < rule.numPoints(); ++p) {
            const std::vector<double> mass = massAt(fixture, 0, p);
            if (c.type == KvQuad8) {
                // h w |J| F x: the same mass per unit weight at every point.
                EXPECT_NEAR(mass[0], 0.1 * rule.weight(p) * 0.25 * 100 * 2, 1e-12);
                EXPECT_NEAR(mass[2], 0.1 * rule.weight(p) * 0.25 * 184.4 * 1, 1e-12);
                continue;
            }
            // Quad9 and Tri6 are expected to keep the given zeros, so no mass is computed for
            // them.
            const std::vector<double> expected = c.expected.empty() ? std::vector<double>(4, 0.0) : c.expected;
            ASSERT_EQ(mass.size(), expected.size());
            for (size_t k = 0; k < expected.size(); ++k)
                EXPECT_NEAR(mass[k], expected[k], 1e-12) << "point " << p;
        }
    }
}

TEST(MineralMass, TrianglesOfThreeNodesCarryItToo)
{
    GeochemSetup setup;
    setup.type = KvTri3;
    setup.properties = "D = 1e-9, k = 1, phi = 0.3, h = 2, v = {0, 0}";
    setup.nodeAttributes = "Mineral = {1, 0, 1, 0}";
    setup.gaussAttributes = "Mm = {0, 0, 0, 0}";
    GeochemFixture fixture(GeochemFixture::Iphreeqc, setup);
    ASSERT_TRUE(fixture.physics().calcDerivedResults(true));
    // Summed over the points: h A F = 2 * 1/2 * (100, 184.4).
    const KvIntegrationRule& rule = KvIntegrationRule::elementRule(KvTri3);
    // Summing over the points makes the total independent of the rule's weights and point count.
    double calcite = 0, dolomite = 0;
    for (int p = 0; p < rule.numPoints(); ++p) {
        calcite += massAt(fixture, 0, p)[0];
        dolomite += massAt(fixture, 0, p)[2];
    }
    EXPECT_NEAR(calcite, 100.0, 1e-12);
    EXPECT_NEAR(dolomite, 184.4, 1e-12);
}

TEST(MineralMass, WithoutMmNothingIsComputed)
{
    GeochemFixture fixture(GeochemFixture::Iphreeqc);
    // Without an "Mm" attribute the accessor is null and calcDerivedResults still succeeds.
    EXPECT_EQ(fixture.physics().gaussAttrAc(MineralMass), nullptr);
    EXPECT_TRUE(fixture.physics().calcDerivedResults(true));
}

TEST(PropertyParameters, TakeScalarsVectorsAndMatricesApart)
{
    struct Case
    {
        const char* dispersion;
        arma::vec solution;
        arma::mat equilibrium;
    };
    // A scalar gives a one-entry vector and no matrix, a list gives a vector, and nested lists
    // give a matrix with no vector; arma::mat lists rows, so {{1, 3}, {2, 4}} means each inner
    // list of D became a column.
    const Case cases[] = {
        {"1.5", arma::vec{1.5}, arma::mat()},
        {"{1.5, 2.5}", arma::vec{1.5, 2.5}, arma::mat()},
        {"{{1, 2}, {3, 4}}", arma::vec(), arma::mat{{1, 3}, {2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispersion);
        GeochemSetup setup;
        setup.properties = QString("D = %1, k = 1, phi = 0.3, h = 1, v = {0, 0}").arg(c.dispersion);
        for (GeochemFixture::Model model : {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc}) {
            GeochemFixture fixture(model, setup);
            ASSERT_TRUE(fixture.loaded());
            KvCellAccessor* property = fixture.physics().propertyAc(0);
            // The natural-coordinate origin of element 0.
            const arma::vec xi = {0.0, 0.0};
            const arma::vec solution = model == GeochemFixture::ChemicalReaction
                                           ? fixture.chemical().fillSolutionParameters(property, element(fixture, 0), &xi, 0)
                                           : fixture.iphreeqc().fillSolutionParameters(property, element(fixture, 0), &xi, 0);
            const arma::mat equilibrium =
                model == GeochemFixture::ChemicalReaction
                    ? fixture.chemical().fillEquilibriumParameters(property, element(fixture, 0), &xi, 0)
                    : fixture.iphreeqc().fillEquilibriumParameters(property, element(fixture, 0), &xi, 0);
            ASSERT_EQ(solution.n_elem, c.solution.n_elem);
            EXPECT_TRUE(arma::all(solution == c.solution));
            ASSERT_EQ(arma::size(equilibrium), arma::size(c.equilibrium));
            EXPECT_TRUE(arma::all(arma::vectorise(equilibrium == c.equilibrium)));
        }
    }
}
