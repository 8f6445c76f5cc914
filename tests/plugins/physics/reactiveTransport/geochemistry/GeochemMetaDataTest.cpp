// The metadata maps of "chemicalReaction" and "iphreeqc", and the objects themselves: names,
// one engine each.
#include "GeochemFixture.h"
#include "KvpChemicalReaction.h"
#include "KvpIphreeqcReaction.h"
#include "PhysicsMetaData.h"

#include <gtest/gtest.h>

#include <memory>

using namespace PhysicsMetaData;

namespace {
// The number attributes with their units (none for pe, pH, the saturation indices and the
// porosity).
struct Setting
{
    const char* name;
    const char* unit;
};
// Twenty-one node settings, then, in the chemical-reaction model only, twelve boundary settings.
// An empty unit means the attribute gets no unit at all. With the transport's four attributes and
// the two or three leading string attributes, these give the 27 and 40 entries checked below.
const Setting settings[] = {{"Temp", "degC"}, {"Pe", ""},     {"Dw", "kg/L"},   {"Mw", "kg"},     {"Alk", "mol/L"},
                            {"pH", ""},       {"Ca", "mol/L"}, {"Cl", "mol/L"},  {"Mg", "mol/L"},  {"C", "mol/L"},
                            {"Fe", "mol/L"},  {"Na", "mol/L"}, {"nEcal", "mol"}, {"nEdol", "mol"}, {"SIcal", ""},
                            {"SIdol", ""},    {"nCal", "mol"}, {"nDol", "mol"},  {"SrCal", "m2"},  {"Srdol", "m2"},
                            {"Porosity", ""}};
const Setting boundarySettings[] = {{"Tempbc", "degC"}, {"Pebc", ""},      {"Dwbc", "kg/L"},  {"Mwbc", "kg"},
                                    {"Alkbc", "mol/L"}, {"pHbc", ""},      {"Cabc", "mol/L"}, {"Clbc", "mol/L"},
                                    {"Mgbc", "mol/L"},  {"Cbc", "mol/L"},  {"Febc", "mol/L"}, {"Nabc", "mol/L"}};

// Builds a bare physics object of either model with no parent. The two models differ only in the
// class built; every other argument is the same.
std::unique_ptr<KvpReactiveTransport> make(GeochemFixture::Model model)
{
    if (model == GeochemFixture::ChemicalReaction)
        return std::make_unique<KvpChemicalReaction>(nullptr, "a", "b", KvLogCategory("ReactiveTransport"));
    return std::make_unique<KvpIphreeqcReaction>(nullptr, "a", "b", KvLogCategory("ReactiveTransport"));
}

// The geochemical attributes a map must list after the transport's four, by id.
P::AttributeList expectedAttributes(bool chemicalReaction)
{
    // Builds an attribute with condition kind 1 and a null default value. The unit is set only for
    // a non-empty string, so unitless entries keep a null unit rather than an empty one.
    auto required = [](int id, const char* name, int kind, const char* unit = "") {
        P::Attribute a(id, name, kind, QVariant());
        a.condition = P::Condition(1);
        if (*unit)
            a.unit = unit;
        return a;
    };
    // reactionType alone carries a default value and keeps the default condition.
    P::AttributeList list{required(4, "iPhreeqcDataBase", 4), P::Attribute(5, "reactionType", 4, QString("equilibrium"))};
    if (chemicalReaction)
        list << required(6, "FileRxnBc", 4);
    // Ids follow the position in the full list, which starts after the transport's four entries.
    // In the iphreeqc model Temp gets id 6; in the chemical-reaction model FileRxnBc holds 6 and
    // Temp gets 7.
    for (const Setting& s : settings)
        list << required(list.size() + 4, s.name, 3, s.unit);
    if (chemicalReaction)
        for (const Setting& s : boundarySettings)
            list << required(list.size() + 4, s.name, 3, s.unit);
    return list;
}
}

TEST(GeochemMetaData, AttributesFollowTheTransportAttributesInEachModel)
{
    // The qualified call skips the model's override and yields the plain transport map. The
    // temporary object is destroyed at the end of this statement, but the reference stays usable
    // because the map is shared by all objects of the model, as the pointer check at the end of
    // the loop shows.
    const Map& transport = *make(GeochemFixture::Iphreeqc)->KvpReactiveTransport::physicsMetaDataMap();
    for (GeochemFixture::Model model : {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc}) {
        const bool chemical = model == GeochemFixture::ChemicalReaction;
        const Map& map = *make(model)->physicsMetaDataMap();
        const P::AttributeList attributes = listOf<P::AttributeList>(map, "attributes");
        const P::AttributeList base = listOf<P::AttributeList>(transport, "attributes");
        // 27 = 4 + 2 + 21 for iphreeqc; 40 = 4 + 3 + 21 + 12 for the chemical-reaction model.
        ASSERT_EQ(attributes.size(), chemical ? 40 : 27);
        EXPECT_EQ(attributes.mid(0, 4), base);
        EXPECT_EQ(attributes.mid(4), expectedAttributes(chemical));
        // Porosity is the last of the 21 settings: position 4 + 2 + 20 = 26 in iphreeqc. In the
        // chemical-reaction model it sits one later because of FileRxnBc, and the boundary
        // settings follow it.
        EXPECT_EQ(attributes[chemical ? 27 : 26].name, "Porosity");
        EXPECT_EQ(attributes.last().name, chemical ? "Nabc" : "Porosity");
        // Position 5 is reactionType, built without a unit, so its unit must be null and not
        // merely empty.
        EXPECT_TRUE(attributes[5].unit.isNull());
        // Everything else the transport map says stays.
        for (const char* key : {"dimension", "cellTypes", "coordUnit", "timeUnit", "userUnitSystem",
                                "isoParametricAttribute", "stateVars", "properties", "bc"})
            EXPECT_EQ(map.value(key), transport.value(key)) << key;
        // A fresh object of the same model returns the very same map, so each model's map is built
        // once.
        EXPECT_EQ(make(model)->physicsMetaDataMap(), &map);
    }
}

TEST(GeochemMetaData, FourteenNodeAttributesInBothModels)
{
    struct Named
    {
        const char* name;
        const char* description;
        const char* unit;
    };
    const Named named[] = {{"IonSol", "Ions transport", "mol/m3"},      {"SIndex", "Saturation index", " "},
                           {"pH", "pH solution", " "},                 {"EqRxn", "Reaction in equillibrium", "mol"},
                           {"Mineral", "mineral for reaction", "mol"}, {"poroM", "porosity variation", "mol"},
                           {"KinCtr", "Kinetics reaction Control", ""}};
    P::ValueList expected;
    for (const Named& n : named) {
        // Ids advance by two, so the seven names get ids 0, 2, ..., 12. Each companion record
        // takes the next id and points back to its named record, giving 14 records in all.
        const int id = expected.size();
        expected << P::Value(id, n.name, n.description, n.unit, -1, P::Condition(1), false, 2, "12.4f")
                 << P::Value(id + 1, id, 1, true);
    }
    for (GeochemFixture::Model model : {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc}) {
        const P::ValueList records = listOf<P::ValueList>(*make(model)->physicsMetaDataMap(), "nodeAttributes");
        EXPECT_EQ(records, expected);
        // Position 2 is SIndex; its first shape carries the format string.
        EXPECT_STREQ(records[2].shapes[0].format, "12.4f");
        // Position 12 is KinCtr, the one named entry whose unit is empty rather than a single
        // space.
        EXPECT_EQ(records[12].unit, "");
        EXPECT_EQ(records[3].condition.kind, 1);
    }
}

TEST(GeochemMetaData, OnlyIphreeqcHasTheMineralMass)
{
    const P::ValueList chemical =
        listOf<P::ValueList>(*make(GeochemFixture::ChemicalReaction)->physicsMetaDataMap(), "gaussAttributes");
    const P::ValueList iphreeqc =
        listOf<P::ValueList>(*make(GeochemFixture::Iphreeqc)->physicsMetaDataMap(), "gaussAttributes");
    ASSERT_EQ(chemical.size(), 1);
    EXPECT_EQ(chemical[0].name, "v");
    ASSERT_EQ(iphreeqc.size(), 2);
    // The iphreeqc list extends the chemical-reaction one: the same first record, then the mineral
    // mass with id 1.
    EXPECT_EQ(iphreeqc[0], chemical[0]);
    EXPECT_EQ(iphreeqc[1], P::Value(1, "Mm", "Mass", "kg", -1, P::Condition(0), true, -1, ""));
}

TEST(GeochemObjects, NamesDefaultsAndOneEngineEach)
{
    GeochemFixture chemical(GeochemFixture::ChemicalReaction);
    GeochemFixture iphreeqc(GeochemFixture::Iphreeqc);
    EXPECT_STREQ(chemical.physics().pluginType(), "chemicalReaction");
    EXPECT_STREQ(iphreeqc.physics().pluginType(), "iphreeqc");
    EXPECT_STREQ(chemical.physics().pluginName(), "ReactiveTransport");
    EXPECT_STREQ(iphreeqc.physics().pluginName(), "ReactiveTransport");
    // Attribute 5 is reactionType, whose default is equilibrium.
    EXPECT_EQ(chemical.physics().attribute(5).toString(), "equilibrium");

    // Loading a database into one engine leaves the other without one.
    EXPECT_NE(&chemical.engine(), &iphreeqc.engine());
    // One 17-column record of zeros gives the load check an engine output to read.
    chemical.engine().fallback.table = Scripted::nodeTable({std::vector<double>(17, 0.0)});
    ASSERT_TRUE(chemical.physics().checkLoadedData());
    EXPECT_TRUE(chemical.engine().databaseLoaded);
    EXPECT_FALSE(iphreeqc.engine().databaseLoaded);

    // An object whose database never loaded, or failed, goes with its engine.
    const int engines = Scripted::liveEngines();
    {
        GeochemFixture failed(GeochemFixture::Iphreeqc);
        // A single load error makes the load check fail.
        failed.engine().loadErrors = 1;
        EXPECT_FALSE(failed.physics().checkLoadedData());
        auto unused = make(GeochemFixture::ChemicalReaction);
        // Each object holds an engine from construction: the one whose load failed and the one
        // never loaded. Leaving the block releases both.
        EXPECT_EQ(Scripted::liveEngines(), engines + 2);
    }
    EXPECT_EQ(Scripted::liveEngines(), engines);
}
