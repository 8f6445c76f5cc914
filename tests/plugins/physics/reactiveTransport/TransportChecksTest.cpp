// The input checks of the transport physics, each message with the data that triggers it.
#include "LogCapture.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

using namespace TransportModels;

namespace {
// One row of the parametrized table below; the test body turns it into a steady model and expects
// either exactly this message with a refused load, or a clean load.
struct CheckCase
{
    // Also the suffix of the test name through the generator of INSTANTIATE_TEST_SUITE_P, so it
    // must stay unique and use only letters, digits and underscores; a name containing
    // GaussAttribute also makes the body add a velocity as a Gauss attribute.
    const char* name;
    // 2 selects a Quad4 mesh, any other value a Hex8 mesh.
    int dimension;
    // Sizes both the all-zero reaction matrix and the initial concentration, so every table case
    // has a reaction matrix that matches its species.
    int species;
    const char* attributes;  // beside the reaction matrix
    const char* properties;
    const char* bc;
    const char* message;  // empty: the data passes
};

// Builds an n x n Lua table of zeros, for n = 2 "{{0,0},{0,0}}"; the zeros keep reactions out, so
// only sizes are under test.
QString reactionMatrix(int n)
{
    QStringList rows;
    for (int i = 0; i < n; ++i)
        rows << "{" + QStringList(QVector<QString>(n, "0").toList()).join(",") + "}";
    return "{" + rows.join(",") + "}";
}

// A scalar "0" for one species, otherwise a table of n zeros, for n = 3 "{0,0,0}".
QString initial(int n)
{
    return n == 1 ? "0" : "{" + QStringList(QVector<QString>(n, "0").toList()).join(",") + "}";
}

// Wrong cases sit beside valid ones that differ in the checked size: two dispersion rows of three
// against ValidDiagonalPerSpecies, two mixed coefficients against the three of
// ValidMixedOneSpecies. The messages are compared whole, so a change to their wording must be made
// here too.
const CheckCase cases[] = {
    {"MissingVelocity", 2, 1, "", "D = 1, k = 1, phi = 0.3, h = 1", "",
     "ReactiveTransport: Missing velocity data. It can be either a cell property/attribute or a Gauss attribute."},
    {"MultiDispersionOfWrongSize", 2, 2, "multiDispersion = true", "D = {{1,2,3},{4,5,6}}, k = 1, phi = 0.3, h = 1, v = {0,0}", "",
     "ReactiveTransport: Invalid dispersion coefficient property. Expecting a vector with size 2, a matrix with size 2x2 "
     "or a matrix with size 4x2."},
    {"SingleDispersionOfWrongSize", 3, 1, "multiDispersion = true", "D = {1, 2}, k = 1, phi = 0.3, v = {0,0,0}", "",
     "ReactiveTransport: Invalid dispersion coefficient property. Expecting a scalar, a vector with size 3 or a matrix "
     "with size 3x3."},
    {"MultiRetardationOfWrongSize", 2, 2, "multiRetardation = true", "D = 1, k = {1, 2, 3}, phi = 0.3, h = 1, v = {0,0}", "",
     "ReactiveTransport: Invalid retardation coefficient property. Expecting a vector with dimension equal to 2"},
    {"RetardationVectorWithoutMulti", 2, 3, "", "D = 1, k = {1, 2, 3}, phi = 0.3, h = 1, v = {0,0}", "",
     "ReactiveTransport: Invalid retardation coefficient property. Expecting a scalar value"},
    {"EdgeConcentrationOfWrongSize", 2, 1, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'fixed concentration', borders = 'xmin', C = {1, 0} }",
     "ReactiveTransport: Invalid concentration \"C\" of boundary condition \"fixed concentration\": 2 values given, 1 "
     "value expected (one per species)."},
    {"EdgeConcentrationsForTwoOfThreeSpecies", 2, 3, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'fixed concentration', borders = 'xmin', C = {1, 0} }",
     "ReactiveTransport: Invalid concentration \"C\" of boundary condition \"fixed concentration\": 2 values given, 3 "
     "values expected (one per species)."},
    {"FluxOfWrongSize", 2, 1, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'surface flux', borders = 'xmax', q = {1, 2} }",
     "ReactiveTransport: Invalid flux dimension for prescribed flux boundary condition.\n"
     "Value should be a scalar or a vector with dimension equal to the number of species."},
    {"MixedOfWrongSize", 2, 1, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'third kind boundary', borders = 'xmax', ['C-q'] = {1, 2} }",
     "ReactiveTransport: Invalid dimension for Mixed boundary condition.\n"
     "Value should hold three coefficients per species: a 3-vector for one species, a 3 x n matrix (one column per "
     "species) for n species; here n = 1."},
    {"MixedOfTwoSpeciesNeedsThreeRows", 2, 2, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'third kind boundary', borders = 'xmax', ['C-q'] = {{1, 2}, {3, 4}} }",
     "ReactiveTransport: Invalid dimension for Mixed boundary condition.\n"
     "Value should hold three coefficients per species: a 3-vector for one species, a 3 x n matrix (one column per "
     "species) for n species; here n = 2."},
    {"ValidWithoutBoundaries", 2, 1, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}", "", ""},
    {"ValidVelocityAsGaussAttribute", 2, 1, "", "D = 1, k = 1, phi = 0.3, h = 1", "", ""},
    {"ValidDispersionPerSpecies", 2, 2, "multiDispersion = true", "D = {1, 2}, k = 1, phi = 0.3, h = 1, v = {0,0}", "", ""},
    {"ValidDiagonalPerSpecies", 2, 2, "multiDispersion = true", "D = {{1,2},{3,4}}, k = 1, phi = 0.3, h = 1, v = {0,0}", "", ""},
    {"ValidTensorPerSpecies", 2, 2, "multiDispersion = true",
     "D = {{1,0},{0,1},{2,0},{0,2}}, k = 1, phi = 0.3, h = 1, v = {0,0}", "", ""},
    {"ValidMixedOneSpecies", 2, 1, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'third kind boundary', borders = 'xmax', ['C-q'] = {1, 2, 3} }", ""},
    {"ValidMixedTwoSpecies", 2, 2, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'third kind boundary', borders = 'xmax', ['C-q'] = {{1, 2}, {3, 4}, {5, 6}} }", ""},
    {"ValidBoundariesTwoSpecies", 2, 2, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}",
     "{ type = 'fixed concentration', borders = 'xmin', C = {1, 2} }, { type = 'surface flux', borders = 'xmax', q = {0, 0} }",
     ""},
};
}

// Empty fixture; it exists so that TEST_P can take a CheckCase as its parameter.
class TransportChecks : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(TransportChecks, GiveTheirMessageOrPass)
{
    const CheckCase c = GetParam();
    // Two cells along the first axis, in 2-D or 3-D according to the case's dimension.
    const StructuredMesh mesh(c.dimension == 2 ? KvQuad4 : KvHex8, {2, 1, 1}, {1.0, 0.5, 0.5});
    // The reaction matrix always comes first, and the comma is added only for extra attributes:
    // two species with "multiDispersion = true" give "reactionMatrix = {{0,0},{0,0}},
    // multiDispersion = true", and an empty field leaves no trailing comma.
    const QString attributes = QString("reactionMatrix = %1%2%3")
                                   .arg(reactionMatrix(c.species), *c.attributes ? ", " : "", c.attributes);
    // The only other source of velocity besides the property v; MissingVelocity has neither.
    const QString gauss = QString(c.name).contains("GaussAttribute") ? ", gaussAttributes = { v = {0, 0} }" : "";
    // %4 follows stateVars directly because the Gauss text starts with its own comma; an empty bc
    // gives an empty bc table, and the doubled braces make the properties a list of one material.
    const QString physics = QString("{ type = 'linear', attributes = { %1 }, properties = {{ %2 }}, stateVars = { C = %3 }%4, bc = { %5 } }")
                                .arg(attributes, c.properties, initial(c.species), gauss, c.bc);
    // An empty message asks for a load with no captured text at all.
    expectCheckOutcome(model(mesh.lua(), physics, "{ steady = true }"), c.message);
}

// Names each instance after its case, so a failure reads
// Messages/TransportChecks.GiveTheirMessageOrPass/<name>.
INSTANTIATE_TEST_SUITE_P(Messages, TransportChecks, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Kept out of the table because the table always builds a reaction matrix that matches its species
// count; here two rows of three entries meet two initial concentrations.
TEST(TransportChecks, ReactionMatrixOfWrongSize)
{
    const StructuredMesh mesh(KvQuad4, {1, 1, 1}, {1.0, 1.0, 1.0});
    // Opened before the runner loads, so the check's message falls within the capture.
    LogCapture log("ReactiveTransport.4");
    ModelRunner runner(model(mesh.lua(),
                             "{ type = 'linear', attributes = { reactionMatrix = {{1, 0, 0}, {0, 1, 0}} },"
                             " properties = {{ D = 1, k = 1, phi = 0.3, h = 1, v = {0,0} }}, stateVars = { C = {0, 0} } }",
                             "{ steady = true }"));
    EXPECT_FALSE(runner.load());
    EXPECT_EQ(log.texts("ReactiveTransport.4"),
              QStringList{"ReactiveTransport: Invalid size for the reaction matrix. Expecting a 2x2 matrix."});
}
