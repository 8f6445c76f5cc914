// The node sequences that pairing and element building read from a face.
#pragma once

#include "mesh_model.h"

namespace seamgen {

using NodeSequence = std::array<std::int32_t, face_slots>;

// R: the face reversed, corners k down to 1, then the mid-side nodes of the
// reversed edges. Faces of the handled layouts only.
NodeSequence reversed_face(const FaceRecord& face);

// S: a face read from its corner start_corner (1 to k) on, corners then
// mid-side nodes, with the node and corner counts of the face it is
// compared with.
NodeSequence rotated_face(const FaceRecord& face, int start_corner, int node_count, int corner_count);

}  // namespace seamgen
