// The vocabulary that the interface, pipe and fixed-rate physics add to the transport's map.
#include "KvpChemicalInterface.h"
#include "KvpFixedReaction.h"
#include "KvpPipeFixedReaction.h"
#include "KvpPipeNonLinearReaction.h"
#include "PhysicsMetaData.h"

#include <gtest/gtest.h>

using namespace PhysicsMetaData;

namespace {
// Logging category handed to every physics that mapOf builds; these tests only read metadata from
// the physics.
const KvLogCategory logger("ReactiveTransport");

template <class Physics>
Map mapOf()
{
    // The physics is destroyed when mapOf returns, so the map is returned by value as a copy taken
    // from the dereferenced result.
    const Physics physics(nullptr, "a", "b", logger);
    // The two instances are built with different names, and the values physicsMetaDataMap returns
    // are compared directly, so the check holds only if both instances hand out the same map
    // whatever names they are given.
    EXPECT_EQ(physics.physicsMetaDataMap(), Physics(nullptr, "c", "d", logger).physicsMetaDataMap());
    return *physics.physicsMetaDataMap();
}

const Map& transport()
{
    // Function-local static: the fixed-rate map is built on first use and kept, so both lookups in
    // the fixed-rate test read the same copy.
    static const Map map = mapOf<KvpFixedReaction>();
    return map;
}

// Reduces each value to "id name unit" so that lists compare on these three fields alone; an empty
// unit leaves a trailing space, as in "5 C " for id 5, name C and no unit.
QStringList names(const P::ValueList& values)
{
    QStringList list;
    for (const P::Value& value : values)
        list << QString("%1 %2 %3").arg(value.id).arg(value.name, value.unit);
    return list;
}
}

TEST(EmbeddedMetaData, FixedRatesAddTheirRateAndMultiReaction)
{
    const P::AttributeList attributes = listOf<P::AttributeList>(transport(), "attributes");
    EXPECT_EQ(attributes.last(), P::Attribute(4, "multiReaction", 1, false));
    const P::Value rate = listOf<P::ValueList>(transport(), "properties").last();
    EXPECT_EQ(rate, P::Value(5, "R", "Reaction rate", "mol/(m3.s)", QList<P::ValueShape>{P::ValueShape(1), P::ValueShape(0)},
                             P::Condition(1)));

    const Map pipe = mapOf<KvpPipeFixedReaction>();
    EXPECT_EQ(listOf<P::AttributeList>(pipe, "attributes").last(), P::Attribute(4, "multiReaction", 1, false));
    // The pipe variant's rate is expected to equal the plain rate in every field except its id,
    // which moves from 5 to 6.
    P::Value pipeRate = rate;
    pipeRate.id = 6;
    EXPECT_EQ(listOf<P::ValueList>(pipe, "properties").last(), pipeRate);
}

TEST(EmbeddedMetaData, PipesTakeLinesTheirDiameterAndConditionsPerCell)
{
    const Map pipe = mapOf<KvpPipeNonLinearReaction>();
    EXPECT_EQ(listOf<P::IntList>(pipe, "cellTypes"), (P::IntList{0, 1}));
    // mid(5) skips the first five properties and checks only those after them, whose ids run on
    // from 5 to 9.
    EXPECT_EQ(names(listOf<P::ValueList>(pipe, "properties").mid(5)),
              (QStringList{"5 Dp m", "6 Cs mol/m3", "7 Ko mol/(m2.s)", "8 Ceq mol/m3", "9 m  "}));
    const P::ValueList gauss = listOf<P::ValueList>(pipe, "gaussAttributes");
    // Stops the test before gauss[1] and gauss[2] are read from a list too short to hold them.
    ASSERT_EQ(gauss.size(), 3);
    EXPECT_EQ(gauss[1], P::Value(1, "Dp", "Pipe diameter", "m", P::Condition(0), false, 2, ""));
    EXPECT_EQ(gauss[2], P::Value(2, 1, 1, true));

    const P::BcList bc = listOf<P::BcList>(pipe, "bc");
    // The size check guards the loop below, which reads bc[4] to bc[6].
    ASSERT_EQ(bc.size(), 7);
    const P::Value qm(7, "qm", "Mixed Boundary Condition Vector", "", P::ValueShape(1), P::Condition(1));
    // Expected per-cell condition records at bc[4] to bc[6]; in each one the cell's node list
    // comes first and the prescribed value second.
    const struct
    {
        int id;
        const char* name;
        QStringList values;
    } expected[] = {{4, "fixed concentration / cell", {"8 Cells_Node ", "5 C "}},
                    {5, "surface flux / cell", {"9 Cells_Node ", "6 q "}},
                    {6, "mixed boundary condition / cell", {"10 Cells_Node ", "7 qm "}}};
    for (int i = 0; i < 3; ++i) {
        const P::Bc& record = bc[4 + i];
        EXPECT_EQ(record.id, expected[i].id);
        EXPECT_EQ(record.name, expected[i].name);
        EXPECT_EQ(record.kind, 3);
        EXPECT_EQ(names(record.values), expected[i].values);
    }
    // names compares only id, name and unit, so the full mixed condition value, including its
    // shape and condition, is checked here on its own.
    EXPECT_EQ(bc[6].values[1], qm);
}

TEST(EmbeddedMetaData, InterfacesTakeFractureCellsAndTheirAperture)
{
    const Map fracture = mapOf<KvpChemicalInterface>();
    EXPECT_EQ(listOf<P::IntList>(fracture, "cellTypes"), (P::IntList{9, 10, 17}));
    const P::ValueList properties = listOf<P::ValueList>(fracture, "properties");
    EXPECT_EQ(properties.mid(5), (P::ValueList{P::Value(5, "Iopen", "Initially open fracture", "", P::Condition(0), true, -1, ""),
                                               P::Value(6, "An", "fracture aperture", "m", P::Condition(1), true, -1, "")}));
    EXPECT_EQ(listOf<P::ValueList>(fracture, "gaussAttributes").mid(1),
              (P::ValueList{P::Value(1, "An", "fracture aperture", "m", P::Condition(1), false, 2, ""), P::Value(2, 1, 1, true)}));
    // The per-cell fixed concentration is expected to be the last record of the interface's
    // conditions.
    const P::Bc cells = listOf<P::BcList>(fracture, "bc").last();
    EXPECT_EQ(cells.id, 4);
    EXPECT_EQ(cells.name, "fixed concentration / cell");
    EXPECT_EQ(cells.kind, 3);
    EXPECT_EQ(cells.values, (P::ValueList{P::Value(7, "Cells_Node", "Boundary Cell/Node List", "", P::Condition(0), true, -1, ""),
                                          P::Value(5, "C", "Concentration value", "", P::Condition(0), true, -1, "")}));
}
