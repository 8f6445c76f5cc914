// Pairing of every face with its coincident partner of opposite orientation.
#pragma once

#include "mesh_model.h"

#include <vector>

namespace seamgen {

// Face numbers from 1 in file order; the partner matched when read from
// start_corner on.
struct FacePair {
    std::int32_t face;
    std::int32_t partner;
    std::int32_t start_corner;
};

struct Pairing {
    std::vector<FacePair> pairs;   // in the order of their first faces
    std::int32_t unpaired_face = 0;  // the face that found no partner, 0 when none
};

// The start corner (1 to k) from which the candidate's corners coincide
// exactly with the face's reversed corners, or 0. A candidate of another
// layout never matches.
int matching_start_corner(const FaceRecord& face, const FaceRecord& candidate, const CoordinateTable& coordinates);

// Faces are taken in file order; each untaken face takes the first untaken
// later face that matches, from the first start corner that matches. Stops
// at the first face without a partner. Faces are indexed by their exact
// corner coordinates, so only coincident faces are tested.
Pairing pair_faces(const FaceTable& faces, const CoordinateTable& coordinates);

}  // namespace seamgen
