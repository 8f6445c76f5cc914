// Interface elements built from the face pairs, with their report lines.
#pragma once

#include "pairing.h"
#include "run_context.h"

namespace seamgen {

// The interface element of a face and its partner: reversed face corners,
// partner corners (S2, S1 in a 2-D model), then the mid-side nodes of both,
// and the attributes material, 2n and 2k.
ElementRow interface_element(const FaceRecord& face, const FaceRecord& partner, int start_corner,
                             std::int32_t model_dimension);

// Pairs the faces and fills the interface rows. A face without partner is
// reported, the run is finished and stopped.
void create_interface_elements(RunContext& context);

}  // namespace seamgen
