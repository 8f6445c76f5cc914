#pragma once

class KvpFemPhysicsCommon;

// Between time steps the host carries the node attribute "poroM" (the porosity triple of the
// last step) into its companion record, which the porosity update reads as the porosity before
// the next step. Does nothing for a physics without "poroM".
void kvCarryPorosity(const KvpFemPhysicsCommon& physics);
