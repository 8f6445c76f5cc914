#pragma once

#include "KvpFemPhysicsCommon.h"

// True when metadata records list a value that the physics computes and stores itself (the
// first shape's flag unset) rather than one the model gives; companion records do not count.
bool kvListsComputedValues(const KvpFemPhysicsCommon::ValueList& records);
