#pragma once

#include "GeochemConstants.h"
#include "PhreeqcBlocks.h"
#include "PhreeqcEngine.h"

// What tells the two geochemical models apart; everything else they share.
namespace Geochem {

struct Dialect {
    const InputStyle* input;      // the differences of their input texts
    bool boundarySolution;        // "FileRxnBc", "Tempbc" to "Nabc" and the boundary run
    bool mineralMass;             // integration-point attribute "Mm"
    bool errorsOnStandardOutput;  // the engine's text on standard output, not as messages
    RecordRows initialRows;       // the selected-output rows of an initial record
    RecordRows stepRows;          // and of a step record

    // The attribute index of "Temp"; the number attributes follow it (Setting).
    int firstSetting() const { return ReactionTypeAttribute + (boundarySolution ? 2 : 1); }
};

extern const Dialect chemicalReactionDialect;
extern const Dialect iphreeqcDialect;

} // namespace Geochem
