/*
 * Builds the ordered node lists used to compare and join two faces. append_slots copies a run of
 * 1-based node slots, bounded by face_slots, and reversed_face and rotated_face chain such runs.
 * Both functions start from a zero-filled array, so any entries they do not fill stay zero.
 */
#include "face_sequence.h"

namespace seamgen {

namespace {
// Appends slots first..last (1-based, stepping by step) while the sequence has room.
void append_slots(const FaceRecord& face, int first, int last, int step, NodeSequence& sequence, int& filled) {
    for (int slot = first; step > 0 ? slot <= last : slot >= last; slot += step) {
        // A full sequence or a slot outside 1 to face_slots ends that run early.
        if (filled >= face_slots || slot < 1 || slot > face_slots) return;
        sequence[filled++] = face.node_ids[slot - 1];
    }
}
}  // namespace

NodeSequence reversed_face(const FaceRecord& face) {
    const int n = face.node_count;
    const int k = face.corner_count;
    NodeSequence r{};
    int filled = 0;
    append_slots(face, k, 1, -1, r, filled);
    if (n > k) {
        // For n=8, k=4 this gives corners 4 3 2 1, then mid-side slots 7 6 5, then slot 8, so R =
        // 4 3 2 1 7 6 5 8.
        append_slots(face, 2 * k - 1, k + 1, -1, r, filled);
        append_slots(face, n, 2 * k, -1, r, filled);
    }
    return r;
}

NodeSequence rotated_face(const FaceRecord& face, int start_corner, int node_count, int corner_count) {
    const int k = corner_count;
    const int m = node_count - corner_count;
    const int v = start_corner;
    NodeSequence s{};
    int filled = 0;
    // A quad with start_corner 3 gives corners 3 4 1 2, then mid-side slots 7 8 5 6.
    append_slots(face, v, k, 1, s, filled);
    append_slots(face, 1, v - 1, 1, s, filled);
    if (m > 0) {
        append_slots(face, k + v, k + m, 1, s, filled);
        append_slots(face, k + 1, k + v - 1, 1, s, filled);
    }
    return s;
}

}  // namespace seamgen
