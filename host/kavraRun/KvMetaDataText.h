#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// A physics' metadata as text for a modeller: dimensions, cell types, attributes, properties,
// state variable, integration-point and node attributes and conditions, each with its shapes,
// unit and whether it is required; node attributes also say whether the physics computes them
// itself. Lines are indented by indent spaces.
QString describePhysicsMetaData(const QMap<QString, QVariant>& metaData, int indent);
