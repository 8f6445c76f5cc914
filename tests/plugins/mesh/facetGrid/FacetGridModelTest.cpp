// Transport models run through the host's run loop on a facetGrid element mesh and on the plain
// mesh: the node values agree.
#include "KvCellGeometry.h"
#include "KvElementMesh.h"
#include "ModelRunner.h"
#include "StructuredMesh.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
// A decaying species entering a strip [0, 1] x [0, 0.3] through its left border, leaving through
// its right border.
QString transportModel(const QString& mesh)
{
    // The mesh text replaces %1; the inflow border is held at C = 1 and the outflow border has
    // zero flux, over 20 fully implicit steps of 100 from 0 to 2000.
    return QStringLiteral("{\n mesh = %1,\n physics = { type = 'linear', attributes = { reactionMatrix = {{-2e-4}} },"
                          " properties = {{ D = 1e-3, k = 1.5, phi = 0.3, h = 1, v = {2e-4, 1e-5} }},"
                          " stateVars = { C = 0 },"
                          " bc = { { type = 'fixed concentration', borders = 'xmin', C = 1 },"
                          "        { type = 'surface flux', borders = 'xmax', q = 0 } } },\n"
                          " time = { start = 0, stop = 2000, step = 100, theta = 1 },\n}")
        .arg(mesh);
}

// The mesh table read through the facetGrid plug-in.
QString onFacetGrid(const StructuredMesh& mesh)
{
    // The plug-in key goes right after the first brace, so both runs read the same nodes and
    // cells; with no brace, indexOf gives -1 and the key lands at the very start.
    QString table = mesh.lua();
    return table.insert(table.indexOf('{') + 1, QStringLiteral(" plugin = \"FacetGrid\","));
}
}

class FacetGridModel : public ::testing::TestWithParam<KvCellType>
{
};

// Both runs share a 10 by 3 by 1 division of a 1 by 0.3 box: coordinates must match exactly,
// values within 1e-12, and a peak above 0.9 shows the inflow reached the nodes.
TEST_P(FacetGridModel, GivesTheNodeValuesOfThePlainMesh)
{
    const StructuredMesh mesh(GetParam(), {10, 3, 1}, {1.0, 0.3, 1.0});
    ModelRunner plain(transportModel(mesh.lua()));
    ModelRunner facetGrid(transportModel(onFacetGrid(mesh)));
    // An ASSERT inside the loop ends the test at the first runner that fails, printing its error.
    for (ModelRunner* runner : {&plain, &facetGrid}) {
        ASSERT_TRUE(runner->load()) << runner->error().toStdString();
        ASSERT_TRUE(runner->run()) << runner->error().toStdString();
    }
    ASSERT_STREQ(facetGrid.model().mesh()->pluginName(), "FacetGrid");
    // A positive valence at node 0 shows the facetGrid mesh knows which cells hold that node.
    EXPECT_GT(facetGrid.model().mesh()->nodeCellsValence(0), 0);
    ASSERT_EQ(facetGrid.numNodes(), mesh.numNodes());
    EXPECT_TRUE(arma::approx_equal(facetGrid.coordinates(), plain.coordinates(), "absdiff", 0.0));
    const double difference = arma::abs(facetGrid.values() - plain.values()).max();
    std::printf("[ values   ] %s: largest difference %.3e, largest value %.3f\n", KvCellGeometry(GetParam()).name(),
                difference, plain.values().max());
    EXPECT_LE(difference, 1e-12);
    EXPECT_GT(plain.values().max(), 0.9);
}

// Each case is named after its cell geometry, so a failure names the cell type.
INSTANTIATE_TEST_SUITE_P(SurfaceTypes, FacetGridModel,
                         ::testing::Values(KvQuad4, KvQuad8, KvQuad9, KvTri3, KvTri6),
                         [](const ::testing::TestParamInfo<KvCellType>& info) {
                             return std::string(KvCellGeometry(info.param).name());
                         });

// A hexahedral mesh is refused, and the runner reports only its generic load error.
TEST(FacetGridModel, RefusesAVolumeMesh)
{
    const StructuredMesh mesh(KvHex8, {2, 1, 1}, {1.0, 0.5, 0.5});
    ModelRunner runner(transportModel(onFacetGrid(mesh)));
    EXPECT_FALSE(runner.load());
    EXPECT_EQ(runner.error(), "The mesh could not be loaded");
}
