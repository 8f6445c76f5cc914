// The pairing as a plain scan of every later face, the reference for pair_faces.
#pragma once

#include "pairing.h"

namespace seamgen {

Pairing plain_pair_faces(const FaceTable& faces, const CoordinateTable& coordinates);

bool same_pairing(const Pairing& a, const Pairing& b);

}  // namespace seamgen
