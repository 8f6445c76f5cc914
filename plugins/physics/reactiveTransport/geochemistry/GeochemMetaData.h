#pragma once

#include "GeochemDialect.h"
#include "PhysicsMetaData.h"

// The metadata map of a geochemical model, built from the transport map: its attributes
// from "iPhreeqcDataBase" (4) on and the fourteen node attributes; "chemicalReaction" adds the
// boundary-solution attributes, "iphreeqc" the integration-point attribute "Mm".
namespace Geochem {

PhysicsMetaData::Map geochemMetaData(const PhysicsMetaData::Map& transport, const Dialect& dialect);

} // namespace Geochem
