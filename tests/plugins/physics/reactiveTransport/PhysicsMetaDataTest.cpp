/*
 * Checks the records of the P namespace from PhysicsMetaData. The short constructor forms must
 * fill the remaining fields with defaults. A Condition must give its left sub-condition a new
 * object on copy and on assignment. The list types must be registered with Qt's metatype system
 * under KvpFemPhysicsCommon names and come back unchanged from a QVariant made by wrap. extend
 * must append to the list a Map copy holds while the base Map keeps its own list.
 */
#include "PhysicsMetaData.h"

#include <QMetaType>

#include <gtest/gtest.h>

using namespace PhysicsMetaData;

TEST(PhysicsMetaDataRecords, ConstructorFormsFillTheDefaults)
{
    // The four-argument Attribute leaves rows and cols at -1, unit null, options empty and the
    // condition at kind 0. Its last argument becomes a bool QVariant default.
    const P::Attribute attribute(1, "multiDispersion", 1, false);
    EXPECT_EQ(attribute.rows, -1);
    EXPECT_EQ(attribute.cols, -1);
    EXPECT_TRUE(attribute.unit.isNull());
    EXPECT_TRUE(attribute.options.isEmpty());
    EXPECT_EQ(attribute.condition.kind, 0);
    EXPECT_EQ(attribute.defaultValue, QVariant(false));

    // The scalar Value form turns its trailing arguments into exactly one ValueShape of kind 0. It
    // leaves linkedId at -1 and linkKind at 0.
    const P::Value scalar(3, "phi", "Porosity", "l/l", P::Condition(1), true, -1, "");
    ASSERT_EQ(scalar.shapes.size(), 1);
    EXPECT_EQ(scalar.shapes[0], P::ValueShape(0, -1, -1, true, -1, ""));
    EXPECT_EQ(scalar.linkedId, -1);
    EXPECT_EQ(scalar.linkKind, 0);
    EXPECT_TRUE(scalar.flag);

    // With an extra integer before the condition, the single shape has kind 1, rows stays -1, and
    // the format text "12.4f" is kept.
    const P::Value vector(0, "IonSol", "Ions transport", "mol/m3", -1, P::Condition(1), false, 2, "12.4f");
    ASSERT_EQ(vector.shapes.size(), 1);
    EXPECT_EQ(vector.shapes[0].kind, 1);
    EXPECT_EQ(vector.shapes[0].rows, -1);
    EXPECT_STREQ(vector.shapes[0].format, "12.4f");

    // The four-argument form has no name and no shapes. It takes the condition kind, linkedId and
    // linkKind from its first three arguments: 1, 0 and 1 here.
    const P::Value companion(1, 0, 1, true);
    EXPECT_TRUE(companion.name.isEmpty());
    EXPECT_TRUE(companion.shapes.isEmpty());
    EXPECT_EQ(companion.condition.kind, 1);
    EXPECT_EQ(companion.linkedId, 0);
    EXPECT_EQ(companion.linkKind, 1);

    const P::Value none;
    EXPECT_EQ(none.id, -1);
    EXPECT_EQ(none.condition.kind, 0);

    // A Bc built with one Value holds it as its only entry, equal to the original.
    const P::Bc bc(0, "fixed concentration", 4, 0, scalar, P::Condition());
    ASSERT_EQ(bc.values.size(), 1);
    EXPECT_EQ(bc.values[0], scalar);
}

TEST(PhysicsMetaDataRecords, ConditionCopiesItsSubConditionsDeeply)
{
    P::Condition condition(2, "dimension", 2);
    condition.left = new P::Condition(1);
    P::Condition copy(condition);
    ASSERT_NE(copy.left, nullptr);
    // The copy must point to its own sub-condition, never the same object, while still comparing
    // equal.
    EXPECT_NE(copy.left, condition.left);
    EXPECT_EQ(copy, condition);
    P::Condition assigned;
    assigned = condition;
    EXPECT_NE(assigned.left, condition.left);
    EXPECT_EQ(assigned, condition);
    // Self-assignment must leave the condition and its sub-condition intact.
    assigned = assigned;
    EXPECT_EQ(assigned, condition);
}

TEST(PhysicsMetaDataRecords, MetatypesAreRegisteredUnderTheirNames)
{
    EXPECT_EQ(QMetaType::type("KvpFemPhysicsCommon::Value"), P::valueMetaTypeId());
    EXPECT_EQ(QMetaType::type("KvpFemPhysicsCommon::IntList"), P::intListMetaTypeId());
    EXPECT_EQ(QMetaType::type("KvpFemPhysicsCommon::AttributeList"), P::attributeListMetaTypeId());
    EXPECT_EQ(QMetaType::type("KvpFemPhysicsCommon::BcList"), P::bcListMetaTypeId());
    EXPECT_EQ(QMetaType::type("KvpFemPhysicsCommon::ValueList"), P::valueListMetaTypeId());
    EXPECT_EQ(P::valueMetaTypeId(), P::valueMetaTypeId());
}

TEST(PhysicsMetaDataRecords, VariantsGiveTheirListsBack)
{
    P::AttributeList attributes{P::Attribute(0, "isoParametric", 1, true), P::Attribute(3, "Alkalanity", 1, false)};
    // A nested sub-condition makes the QVariant round trip also check that the copy inside the
    // variant is deep and compares equal.
    attributes[1].condition.left = new P::Condition(1);
    const QVariant wrapped = wrap(attributes);
    EXPECT_EQ(wrapped.userType(), P::attributeListMetaTypeId());
    EXPECT_EQ(wrapped.value<P::AttributeList>(), attributes);

    const P::IntList ints{4, 5, 6};
    EXPECT_EQ(wrap(ints).value<P::IntList>(), ints);
}

TEST(PhysicsMetaDataMap, ExtendKeepsTheBaseAndAppends)
{
    Map base;
    base.insert("cellTypes", wrap(P::IntList{4, 7}));
    base.insert("properties", wrap(P::ValueList{P::Value(0, "D", "", "", P::Condition(1), true, -1, "")}));

    Map derived = base;
    derived.insert("cellTypes", wrap(P::IntList{0, 1}));
    extend(derived, "properties", P::ValueList{P::Value(1, "R", "", "", P::Condition(1), true, -1, "")});
    // Extending a key the map lacks creates the list with just the given entries.
    extend(derived, "nodeAttributes", P::ValueList{P::Value(0, 1, 1, true)});

    EXPECT_EQ(listOf<P::IntList>(derived, "cellTypes"), (P::IntList{0, 1}));
    const P::ValueList properties = listOf<P::ValueList>(derived, "properties");
    ASSERT_EQ(properties.size(), 2);
    EXPECT_EQ(properties[0].name, "D");
    EXPECT_EQ(properties[1].name, "R");
    EXPECT_EQ(listOf<P::ValueList>(derived, "nodeAttributes").size(), 1);
    EXPECT_EQ(listOf<P::ValueList>(base, "properties").size(), 1);
    // listOf on a missing key yields an empty list.
    EXPECT_TRUE(listOf<P::BcList>(derived, "bc").isEmpty());
}
