// Node coordinates: the half-edge mesh's points, joined with the host's ghost-node coordinates.
#include "FacetGridTestSupport.h"
#include "KvValueSetEvalContext.h"
#include "KvpIndexBits.h"
#include "KvpKavraMeshCoordAccessor.h"
#include "LogCapture.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using Accessor = std::unique_ptr<KvValueAccessor>;

// Ten regular nodes and three ghost nodes in metres, with four type-4 cells in one block numbered
// from 1; in the joined accessor the ghosts follow the regular nodes at indices 10 to 12.
const char* const withGhosts = R"(
mesh = { useGhostNodes = true, unit = "m",
  nodes = {{0,0},{1,0},{1,1},{0,1},{2,0},{2,1},{3,0},{3,1},{4,0},{4,1}},
  ghostNodes = {{10,1},{11,2},{12,3}},
  cells = {{type = 4, nodes = {1,2,3,4, 2,5,6,3, 5,7,8,6, 7,9,10,8}}} }
)";

// ASSERT_NE in a void helper leaves only the helper, so a null pointer skips the component checks
// but the calling test carries on.
void expectPoint(const double* x, double a, double b)
{
    ASSERT_NE(x, nullptr);
    EXPECT_DOUBLE_EQ(x[0], a);
    EXPECT_DOUBLE_EQ(x[1], b);
}
}

// The cell grid's accessor reads the OpenMesh points in place: valueAt gives the point's own data
// address, and size follows the mesh, reading 5 after addNodes(2) with no new accessor.
TEST(OmMeshCoordAccessor, ReadsAndWritesThePoints)
{
    CellGrid mesh;
    mesh.addNodes(3);
    Accessor coords(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    ASSERT_NE(dynamic_cast<KvpOmMeshCoordAccessor*>(coords.get()), nullptr);
    EXPECT_EQ(coords->size(), 3);
    const double x[] = {1, 2, 3};
    EXPECT_TRUE(coords->setValue(1, x));
    EXPECT_EQ(coords->valueAt(1), mesh.om().point(mesh.om().vertex_handle(1)).data());
    EXPECT_EQ(mesh.om().point(mesh.om().vertex_handle(1)), OpenMesh::Vec3d(1, 2, 3));
    mesh.addNodes(2);
    EXPECT_EQ(coords->size(), 5);

    // One past the end, a negative index and a kvpMarked index are all refused for reading and for
    // writing.
    for (int outside : {-1, 5, kvpMarked(0, true)}) {
        EXPECT_EQ(coords->valueAt(outside), nullptr);
        EXPECT_FALSE(coords->setValue(outside, x));
    }
    // Null input, scalar, default and function writes are all refused; the last check shows the
    // point still holds (1, 2, 3) after them.
    EXPECT_FALSE(coords->setValue(0, nullptr));
    EXPECT_FALSE(coords->setScalarValue(0, 1.0));
    EXPECT_EQ(coords->scalarValueAt(1), 0.0);
    EXPECT_FALSE(coords->isDefValue(1));
    EXPECT_FALSE(coords->setValueAsDef(1));
    EXPECT_FALSE(coords->setFunctionValue(1, static_cast<KvUserFunction*>(nullptr)));
    EXPECT_EQ(mesh.om().point(mesh.om().vertex_handle(1)), OpenMesh::Vec3d(1, 2, 3));
}

TEST(OmMeshCoordAccessor, ConvertsUnitsBothWays)
{
    CellGrid mesh;
    mesh.addNodes(2);
    // The stored coordinates are declared as three components in metres, so an accessor asked for
    // millimetres must convert.
    mesh.nodeData().setCoordInfo(3, "m");
    Accessor metres(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    const double x[] = {1, 2, 3};
    metres->setValue(0, x);
    Accessor millimetres(mesh.nodeCoordAccessor(Unit("mm"), testLogger()));
    // The millimetre accessor hands out a converted copy rather than the point's storage: 3 m
    // reads as 3000, and writing {4000, 5000, 6000} stores (4, 5, 6) m.
    const double* y = millimetres->valueAt(0);
    ASSERT_NE(y, nullptr);
    EXPECT_NE(y, metres->valueAt(0));
    EXPECT_DOUBLE_EQ(y[2], 3000);
    const double z[] = {4000, 5000, 6000};
    EXPECT_TRUE(millimetres->setValue(1, z));
    EXPECT_EQ(mesh.om().point(mesh.om().vertex_handle(1)), OpenMesh::Vec3d(4, 5, 6));

    // With two components declared, a two-value write fills x and y and leaves z at 0.
    mesh.nodeData().setCoordInfo(2, "m");
    Accessor plane(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    const double xy[] = {7, 8};
    EXPECT_TRUE(plane->setValue(1, xy));
    EXPECT_EQ(mesh.om().point(mesh.om().vertex_handle(1)), OpenMesh::Vec3d(7, 8, 0));
}

// An element grid with ghost nodes gives the joined accessor: 10 regular plus 3 ghost nodes make
// 13 entries. Index 10 is ghost 0 at (10, 1) m, read as (10000, 1000) mm, and a kvpMarked index
// reaches ghost 1 directly as (11000, 2000).
TEST(GhostNodeAccessor, JoinsRegularAndGhostNodesInAnyLengthUnit)
{
    LuaEnv env;
    ElementGrid mesh;
    ASSERT_TRUE(mesh.load(env, withGhosts));
    Accessor coords(mesh.nodeCoordAccessor(Unit("mm"), testLogger()));
    ASSERT_NE(dynamic_cast<KvGhostNodeAccessor*>(coords.get()), nullptr);
    EXPECT_EQ(coords->size(), 13);
    EXPECT_EQ(coords->unit().name(), "mm");
    EXPECT_EQ(coords->valueSize(), 2);
    expectPoint(coords->valueAt(9), 4000, 1000);
    expectPoint(coords->valueAt(10), 10000, 1000);
    expectPoint(coords->valueAt(12), 12000, 3000);
    expectPoint(coords->valueAt(kvpMarked(1, true)), 11000, 2000);
    EXPECT_EQ(coords->valueAt(13), nullptr);

    // Writes go back through the conversion: ghost 2 set to {500, 600} mm reads as (0.5, 0.6) m at
    // joined index 12.
    const double ghost[] = {500, 600}, regular[] = {700, 800};
    EXPECT_TRUE(coords->setValue(kvpMarked(2, true), ghost));
    EXPECT_TRUE(coords->setValue(0, regular));
    Accessor metres(mesh.nodeCoordAccessor(Unit("m"), testLogger()));
    expectPoint(metres->valueAt(12), 0.5, 0.6);
    expectPoint(metres->valueAt(0), 0.7, 0.8);
    EXPECT_EQ(metres->valueStr(12, true, false, 0, 'g', 3, nullptr), "{0.5, 0.6} m");

    // Indices inside the joined range map to themselves; 13 and -1 give -1.
    EXPECT_EQ(coords->adjustLinearIndex(12, 5), 12);
    EXPECT_EQ(coords->adjustLinearIndex(13, 5), -1);
    EXPECT_EQ(coords->adjustLinearIndex(-1, &mesh), -1);
}

// Without a regular accessor the joined accessor is just the ghost one: size 3, with plain index 1
// reading ghost 1 as (11, 2), left unconverted because the ghost accessor works in metres with no
// converter.
TEST(GhostNodeAccessor, WithoutRegularNodesEveryIndexIsAGhostNode)
{
    LuaEnv env;
    ElementGrid mesh;
    ASSERT_TRUE(mesh.load(env, withGhosts));
    auto* ghosts = new KvpKavraMeshCoordAccessor(mesh.nodeData(), true, testLogger(), nullptr, "m");
    auto* context = new KvValueSetEvalContext;
    // Joining sets ghostNodesJoined on the ghost accessor's evaluation context, checked right
    // after construction.
    ghosts->setEvalContext(context, true);
    KvGhostNodeAccessor joined(nullptr, ghosts);
    EXPECT_TRUE(context->ghostNodesJoined);
    EXPECT_EQ(joined.size(), 3);
    expectPoint(joined.valueAt(1), 11, 2);
    expectPoint(joined.valueAt(kvpMarked(2, true)), 12, 3);
    // Worked cases: 12 with 10 gives ghost 2, 13 lies past the three ghosts and gives -1, and with
    // the mesh as second argument both 11 and a kvpMarked 1 give ghost 1.
    EXPECT_EQ(joined.adjustLinearIndex(12, 10), 2);
    EXPECT_EQ(joined.adjustLinearIndex(13, 10), -1);
    EXPECT_EQ(joined.adjustLinearIndex(kvpMarked(1, true), &mesh), 1);
    EXPECT_EQ(joined.adjustLinearIndex(11, &mesh), 1);
    KvValueSetEvalContext own;
    // After a context is set with false, evalContext() reads null.
    joined.setEvalContext(&own, false);
    EXPECT_EQ(joined.evalContext(), nullptr);
}

TEST(GhostNodeAccessor, ConvertsAsTheGhostAccessor)
{
    // The conversions of an accessor are its own business: a subclass opens them.
    struct Joined : KvGhostNodeAccessor
    {
        using KvGhostNodeAccessor::convertFromAccessorUnit;
        using KvGhostNodeAccessor::convertToAccessorUnit;
        using KvGhostNodeAccessor::functionId;
        using KvGhostNodeAccessor::isFunction;
        using KvGhostNodeAccessor::KvGhostNodeAccessor;
    };
    LuaEnv env;
    ElementGrid mesh;
    ASSERT_TRUE(mesh.load(env, withGhosts));
    // The conversions are the ghost accessor's factor of 1000 to millimetres: 2 m becomes 2000 mm,
    // and 500 mm becomes 0.5 m.
    Joined joined(nullptr, new KvpKavraMeshCoordAccessor(mesh.nodeData(), true, testLogger(),
                                                         new UnitConverter(1000.0), "mm"));
    EXPECT_DOUBLE_EQ(joined.convertToAccessorUnit(2.0), 2000.0);
    double metres = 0.0;
    joined.convertFromAccessorUnit(500.0, &metres);
    EXPECT_DOUBLE_EQ(metres, 0.5);
    const double xy[] = {1.0, 2.0};
    double back[2] = {};
    // Arrays convert per component: the second value, 2, becomes 2000 on the way out and 0.002 on
    // the way back.
    EXPECT_DOUBLE_EQ(joined.convertToAccessorUnit(xy)[1], 2000.0);
    joined.convertFromAccessorUnit(xy, back);
    EXPECT_DOUBLE_EQ(back[1], 0.002);
    EXPECT_FALSE(joined.isFunction(1));
    EXPECT_EQ(joined.functionId(1), QString());
}

// A time unit has no conversion from length: no accessor is made, and the message goes to the
// caller's category with suffix ".2", naming the data and requested units.
TEST(NodeCoordAccessor, RefusesAnotherDimensionWithAMessageOnTheCallersCategory)
{
    LuaEnv env;
    ElementGrid mesh;
    ASSERT_TRUE(mesh.load(env, withGhosts));
    LogCapture log(QStringLiteral("Caller.*"));
    EXPECT_EQ(mesh.nodeCoordAccessor(Unit("s"), KvLogCategory("Caller")), nullptr);
    EXPECT_EQ(log.texts(QStringLiteral("Caller.2")),
              QStringList("Could not create an accessor for mesh coordinates due to incompatible units.\n"
                          "Data unit = 'm'.  Requested unit = 's'."));
}
