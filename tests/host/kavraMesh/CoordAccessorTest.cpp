// The coordinate accessor of the node data: index spaces, units, indices outside.
#include "KvValueInfo.h"
#include "KvValueSet.h"
#include "KvpKavraMeshCoordAccessor.h"
#include "LogCapture.h"
#include "MeshTestSupport.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// 3 nodes (i, 10 i) and 2 ghost nodes (100 + g, 0), in metres.
struct ThreeNodesTwoGhosts : ::testing::Test
{
    // Tests the coordinate accessor over the node data. Regular nodes 0 to n - 1 come first, then
    // the ghost nodes, and ghost g can also be reached as kvpMarked(g, true). Indices outside give
    // null from value and false from setValue. Values are converted between the data unit and the
    // requested unit in both directions, and a unit that is no length gives no accessor and a
    // logged message. The accessor follows later node additions and changes of the coordinate
    // dimension. The fixture sets node i to (i, 10 i) and ghost g to x = 100 + g.
    ThreeNodesTwoGhosts()
    {
        data.setCoordInfo(2, "m");
        mesh.addNodes(3);
        mesh.addGhostNodes(2);
        for (int i = 0; i < 3; ++i) {
            data.coordinates()->value(i)[0] = i;
            data.coordinates()->value(i)[1] = 10 * i;
        }
        for (int g = 0; g < 2; ++g)
            data.ghostCoordinates()->value(g)[0] = 100 + g;
    }
    std::vector<double> at(const KvValueAccessor& a, int index) const
    {
        // Copies two values, or returns an empty vector when the accessor gives null.
        const double* x = a.value(index);
        return x ? std::vector<double>(x, x + 2) : std::vector<double>();
    }
    CellMesh mesh;
    KvpMeshData& data = mesh.nodeData();
};
}

TEST_F(ThreeNodesTwoGhosts, RegularNodesComeFirstThenGhostNodes)
{
    const std::unique_ptr<KvValueAccessor> a(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    EXPECT_EQ(a->size(), 5);
    EXPECT_EQ(at(*a, 2), std::vector<double>({2, 20}));
    EXPECT_EQ(at(*a, 3), std::vector<double>({100, 0}));
    // Marked ghost 1 reads the same point as plain index 4.
    EXPECT_EQ(at(*a, kvpMarked(1, true)), std::vector<double>({101, 0}));
    // 5 is past the five points, and marked 2 is past the two ghosts.
    for (int outside : {5, -1, kvpMarked(2, true)})
        EXPECT_EQ(a->value(outside), nullptr) << outside;
    const double x[] = {7, 8};
    EXPECT_FALSE(a->setValue(5, x));
    EXPECT_FALSE(a->setValue(0, nullptr));
    EXPECT_TRUE(a->setValue(4, x));
    EXPECT_EQ(data.ghostCoordinates()->value(1)[1], 8);

    // The size is read live. Two more nodes make 7, and ghost 0 moves from index 3 to index 5.
    mesh.addNodes(2);
    EXPECT_EQ(a->size(), 7);
    EXPECT_EQ(at(*a, 5), std::vector<double>({100, 0}));
}

TEST_F(ThreeNodesTwoGhosts, TheGhostFormServesGhostNodesOnly)
{
    // The true argument selects the ghost-only form. Index 0 is then ghost 0, and index 2 is past
    // the two ghosts.
    KvpKavraMeshCoordAccessor a(data, true, testLogger(), nullptr, "m");
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(at(a, 0), std::vector<double>({100, 0}));
    EXPECT_EQ(at(a, kvpMarked(1, true)), std::vector<double>({101, 0}));
    EXPECT_EQ(a.value(2), nullptr);
}

TEST_F(ThreeNodesTwoGhosts, ValuesAreConvertedBothWays)
{
    const std::unique_ptr<KvValueAccessor> a(mesh.nodeCoordAccessor(Unit("mm"), testLogger()));
    EXPECT_EQ(a->unit().name(), "mm");
    // Metres to millimetres multiplies by 1000, so node 1's (1, 10) reads (1000, 10000).
    EXPECT_EQ(at(*a, 1), std::vector<double>({1000, 10000}));
    const double x[] = {3000, 4000};
    // Writing 3000, 4000 in mm stores 3, 4 in the data's metres.
    a->setValue(0, x);
    EXPECT_EQ(at(*a, 0), std::vector<double>({3000, 4000}));
    EXPECT_EQ(data.coordinates()->value(0)[0], 3);
    EXPECT_EQ(data.coordinates()->value(0)[1], 4);
}

TEST_F(ThreeNodesTwoGhosts, AUnitThatIsNoLengthGivesNoAccessor)
{
    LogCapture capture(QStringLiteral("Caller.*"));
    EXPECT_EQ(mesh.nodeCoordAccessor(Unit("s"), KvLogCategory("Caller")), nullptr);
    EXPECT_EQ(capture.texts("Caller.2"), QStringList("Could not create an accessor for mesh coordinates due to "
                                                     "incompatible units.\nData unit = 'm'.  Requested unit = 's'."));
}

TEST_F(ThreeNodesTwoGhosts, AnAccessorOfAnotherDimensionReadsNothing)
{
    const std::unique_ptr<KvValueAccessor> a(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    // Once the data holds 3 values per node, an accessor made for 2 returns null.
    data.setCoordInfo(3, "m");
    EXPECT_EQ(a->value(0), nullptr);
}
