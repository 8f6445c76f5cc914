/*
 * Pairs faces with a greedy scan. Each face not yet taken looks through every later untaken face
 * with the same node and corner counts. It takes the first one whose corners, read from some start
 * corner, coincide in coordinates with its own corners in reverse. The scan stops at the first
 * face with no partner. same_pairing compares two results pair by pair in order, so both must list
 * pairs in the same sequence.
 */
#include "plain_pairing.h"

#include <vector>

namespace seamgen {

namespace {
// Slots are 1-based here, so slot 1 is node_ids[0].
std::int32_t corner(const FaceRecord& face, int slot) { return face.node_ids[static_cast<std::size_t>(slot - 1)]; }

bool coincide(const CoordinateTable& coordinates, std::int32_t a, std::int32_t b) {
    const Point& p = coordinates.at(a);
    const Point& q = coordinates.at(b);
    // The difference of two finite doubles is zero only when they are equal, so -0.0 meets 0.0. An
    // infinite coordinate gives NaN and matches nothing.
    return p.x - q.x == 0.0 && p.y - q.y == 0.0 && p.z - q.z == 0.0;
}

// Face i reversed against candidate j read from corner v on.
bool corners_match(const FaceRecord& i, const FaceRecord& j, int v, const CoordinateTable& coordinates) {
    const int k = i.corner_count;
    for (int p = 1; p <= k; ++p) {
        const int reversed_slot = k + 1 - p;
        // For k = 3 and v = 2, the slots compared are (3,2), then (2,3), then (1,1).
        const int rotated_slot = (v - 1 + p - 1) % k + 1;
        if (!coincide(coordinates, corner(i, reversed_slot), corner(j, rotated_slot))) return false;
    }
    return true;
}
}  // namespace

Pairing plain_pair_faces(const FaceTable& faces, const CoordinateTable& coordinates) {
    const auto count = static_cast<std::int32_t>(faces.size());
    std::vector<bool> taken(faces.size(), false);
    Pairing pairing;
    for (std::int32_t i = 0; i < count; ++i) {
        // A face already taken as an earlier face's partner is skipped, so no face appears in two
        // pairs.
        if (taken[i]) continue;
        const FaceRecord& face = faces[i];
        bool found = false;
        for (std::int32_t j = i + 1; j < count && !found; ++j) {
            const FaceRecord& candidate = faces[j];
            if (taken[j] || candidate.node_count != face.node_count || candidate.corner_count != face.corner_count)
                continue;
            // The smallest matching start corner is recorded, and both loops stop at the first
            // partner found.
            for (int v = 1; v <= face.corner_count && !found; ++v) {
                if (!corners_match(face, candidate, v, coordinates)) continue;
                found = true;
                taken[j] = true;
                pairing.pairs.push_back({i + 1, j + 1, v});
            }
        }
        if (!found) {
            // The face number is 1-based. Faces after this one are neither paired nor checked.
            pairing.unpaired_face = i + 1;
            break;
        }
    }
    return pairing;
}

bool same_pairing(const Pairing& a, const Pairing& b) {
    if (a.unpaired_face != b.unpaired_face || a.pairs.size() != b.pairs.size()) return false;
    for (std::size_t p = 0; p < a.pairs.size(); ++p) {
        const FacePair& x = a.pairs[p];
        const FacePair& y = b.pairs[p];
        if (x.face != y.face || x.partner != y.partner || x.start_corner != y.start_corner) return false;
    }
    return true;
}

}  // namespace seamgen
