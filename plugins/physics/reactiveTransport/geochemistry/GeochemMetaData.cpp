/*
 * Builds a geochemical metadata map by copying the transport map and extending it. Required text
 * and number attributes are laid out from the dialect's first setting, and each named node record
 * is paired with a companion entry. Dialects with mineral mass also get an integration-point
 * attribute. Descriptions are marked for translation under the context "Geochem" and translated
 * while the lists are built.
 */
#include "GeochemMetaData.h"

#include "GeochemConstants.h"

#include <QCoreApplication>

using namespace PhysicsMetaData;

namespace Geochem {

namespace {
// Descriptions and units of the named node attributes.
struct NodeAttributeText {
    const char* description;
    const char* unit;
};
// Indexed by node attribute id / 2, in the order of nodeAttributeNames.
const NodeAttributeText nodeAttributeTexts[NumNodeAttributes / 2] = {
    {QT_TRANSLATE_NOOP("Geochem", "Ions transport"), "mol/m3"},
    {QT_TRANSLATE_NOOP("Geochem", "Saturation index"), " "},
    {QT_TRANSLATE_NOOP("Geochem", "pH solution"), " "},
    {QT_TRANSLATE_NOOP("Geochem", "Reaction in equillibrium"), "mol"},
    {QT_TRANSLATE_NOOP("Geochem", "mineral for reaction"), "mol"},
    {QT_TRANSLATE_NOOP("Geochem", "porosity variation"), "mol"},
    {QT_TRANSLATE_NOOP("Geochem", "Kinetics reaction Control"), ""},
};

QString translated(const char* text)
{
    return QCoreApplication::translate("Geochem", text);
}

// Condition 1 is the one every required entry gets here. A null or empty unit leaves the unit
// unset, as settingUnits does for unitless numbers.
P::Attribute required(int id, const char* name, int kind, const char* unit = nullptr)
{
    P::Attribute attribute(id, name, kind, QVariant());
    attribute.condition = P::Condition(1);
    if (unit && *unit)
        attribute.unit = QString::fromLatin1(unit);
    return attribute;
}

P::AttributeList attributes(const Dialect& dialect)
{
    const int text = 4, number = 3;
    P::AttributeList list{required(DataBaseAttribute, "iPhreeqcDataBase", text),
                          P::Attribute(ReactionTypeAttribute, "reactionType", text, QStringLiteral("equilibrium"))};
    // FileRxnBc takes the slot after reactionType, which moves every setting up by one.
    if (dialect.boundarySolution)
        list << required(ReactionTypeAttribute + 1, "FileRxnBc", text);
    const int first = dialect.firstSetting();
    // The 21 settings run from firstSetting. For iphreeqc, Temp is 6 and Porosity 26; for
    // chemicalReaction, Temp is 7 and Porosity 27.
    for (int i = 0; i < NumSettings; ++i)
        list << required(first + i, settingNames[i], number, settingUnits[i]);
    // Boundary settings follow Porosity: for chemicalReaction, Tempbc is 28 and Nabc is 39. They
    // reuse the units of Temp to Na by index.
    if (dialect.boundarySolution)
        for (int i = 0; i < NumSolutionSettings; ++i)
            list << required(first + NumSettings + i, boundarySettingNames[i], number, settingUnits[i]);
    return list;
}

P::ValueList nodeAttributes()
{
    P::ValueList list;
    // Ids 0, 2, …, 12 are the named records. Each is followed by an entry for id + 1 that refers
    // back to id.
    for (int id = 0; id < NumNodeAttributes; id += 2) {
        const NodeAttributeText& text = nodeAttributeTexts[id / 2];
        list << P::Value(id, nodeAttributeNames[id / 2], translated(text.description), text.unit, -1, P::Condition(1),
                         false, 2, "12.4f")
             << P::Value(id + 1, id, 1, true);
    }
    return list;
}
}

Map geochemMetaData(const Map& transport, const Dialect& dialect)
{
    Map map = transport;
    extend(map, "attributes", attributes(dialect));
    map.insert("nodeAttributes", wrap(nodeAttributes()));
    // Only dialects with mineral mass (iphreeqc) get "Mm", with condition 0 instead of the
    // required 1.
    if (dialect.mineralMass)
        extend(map, "gaussAttributes",
               P::ValueList{P::Value(MineralMassAttribute, "Mm", translated(QT_TRANSLATE_NOOP("Geochem", "Mass")), "kg", -1,
                                     P::Condition(0), true, -1, "")});
    return map;
}

} // namespace Geochem
