/*
 * Turns a physics' metadata map into indented plain text for a modeller. describePhysicsMetaData
 * reads each known key from the map, converts the list it holds with the helpers below and appends
 * one block per section. valueText and attributeText each give a name followed by a parenthesised,
 * comma-joined list: shapes or kind, unit, and whether it is required. addValues puts such lines
 * under a title and drops the whole block when no value has a name. A missing key gives an empty
 * list, so its section vanishes; the dimensions and cell types lines and the conditions heading
 * are written every time.
 */
#include "KvMetaDataText.h"

#include "KvCellGeometry.h"
#include "KvComputedValues.h"
#include "KvModelValue.h"
#include "KvpFemPhysicsCommon.h"

#include <QStringList>

typedef KvpFemPhysicsCommon P;

namespace {
// Kinds other than 1 and 2 all read as optional. For kind 2 the value is shown through
// QVariant::toString, so a value with no text form prints empty.
QString requiredText(const P::Condition& condition)
{
    if (condition.kind == 1)
        return QStringLiteral("required");
    if (condition.kind == 2)
        return QStringLiteral("required when %1 is %2").arg(condition.key, condition.value.toString());
    return QStringLiteral("optional");
}

// markComputed: say so when the physics computes the value itself.
QString valueText(const P::Value& value, bool markComputed = false)
{
    // Parts are joined in this fixed order. For example, a value C with shapes text S, unit mol/L
    // and condition kind 1 gives "C (S, mol/L, required)".
    QStringList parts{KvModelValue::shapesText(value.shapes)};
    if (!value.unit.isEmpty())
        parts << value.unit;
    parts << requiredText(value.condition);
    // kvListsComputedValues is asked about a one-item list, so the mark depends on this value
    // alone.
    if (markComputed && kvListsComputedValues({value}))
        parts << QStringLiteral("computed by the physics");
    if (!value.description.isEmpty())
        parts << value.description;
    return QStringLiteral("%1 (%2)").arg(value.name, parts.join(", "));
}

QString attributeText(const P::Attribute& attribute)
{
    static const QMap<int, QString> kinds{{1, "boolean"}, {3, "number"}, {4, "text"}, {8, "matrix"}};
    // A kind missing from the map prints as "value".
    QStringList parts{kinds.value(attribute.kind, QStringLiteral("value"))};
    if (!attribute.unit.isEmpty())
        parts << attribute.unit;
    // A valid default takes the place of the requirement, so the two are never shown together.
    if (attribute.defaultValue.isValid())
        parts << QStringLiteral("default %1").arg(attribute.defaultValue.toString());
    else
        parts << requiredText(attribute.condition);
    return QStringLiteral("%1 (%2)").arg(attribute.name, parts.join(", "));
}

void addValues(QString& text, const QString& pad, const QString& title, const P::ValueList& values,
               bool markComputed = false)
{
    QStringList lines;
    // Unnamed values are skipped. The title is written only when a named value remains, and each
    // value goes on its own line, indented two spaces past pad.
    for (const P::Value& value : values)
        if (!value.name.isEmpty())
            lines << valueText(value, markComputed);
    if (!lines.isEmpty())
        text += pad + title + ":\n" + pad + "  " + lines.join("\n" + pad + "  ") + "\n";
}

// Every kind other than 0 and 3 is described as a border group.
QString conditionKind(int kind)
{
    if (kind == 0)
        return QStringLiteral("on a node set: nodes = \"name\"");
    if (kind == 3)
        return QStringLiteral("on listed cells: cells = { { cell = n, ... } }");
    return QStringLiteral("on a border group: borders = \"name\"");
}
}

QString describePhysicsMetaData(const QMap<QString, QVariant>& metaData, int indent)
{
    const QString pad(indent, ' ');
    QString text;
    QStringList dimensions, cellTypes, attributes;
    for (int d : metaData.value("dimension").value<P::IntList>())
        dimensions << QString::number(d);
    for (int t : metaData.value("cellTypes").value<P::IntList>())
        cellTypes << QStringLiteral("%1 (%2)").arg(t).arg(KvCellGeometry(KvCellType(t)).name());
    for (const P::Attribute& attribute : metaData.value("attributes").value<P::AttributeList>())
        attributes << attributeText(attribute);
    text += pad + "dimensions: " + dimensions.join(", ") + "\n";
    text += pad + "cell types: " + cellTypes.join(", ") + "\n";
    if (!attributes.isEmpty())
        text += pad + "attributes:\n" + pad + "  " + attributes.join("\n" + pad + "  ") + "\n";
    addValues(text, pad, "properties (one table per material)", metaData.value("properties").value<P::ValueList>());
    // The state variable is a single Value, so it is wrapped in a one-item list for addValues.
    if (metaData.contains("stateVars"))
        addValues(text, pad, "state variable (stateVars)", {metaData.value("stateVars").value<P::Value>()});
    addValues(text, pad, "integration-point attributes (gaussAttributes)", metaData.value("gaussAttributes").value<P::ValueList>());
    // Only node attributes pass markComputed, so only they say whether the physics computes them.
    addValues(text, pad, "node attributes (nodeAttributes)", metaData.value("nodeAttributes").value<P::ValueList>(),
              true);
    text += pad + "conditions (bc):\n";
    // Each condition gives one line with its quoted name and how it is placed, then its values
    // indented four spaces.
    for (const P::Bc& bc : metaData.value("bc").value<P::BcList>()) {
        text += QStringLiteral("%1  \"%2\" %3\n").arg(pad, bc.name, conditionKind(bc.kind));
        for (const P::Value& value : bc.values)
            text += pad + "    " + valueText(value) + "\n";
    }
    return text;
}
