#include "pairing.h"

#include "face_sequence.h"

#include <algorithm>
#include <cstring>

namespace seamgen {

namespace {
constexpr int max_corners = 4;

bool corners_coincide(const Point& a, const Point& b) {
    return a.x - b.x == 0.0 && a.y - b.y == 0.0 && a.z - b.z == 0.0;
}

// Index entry: the hash of a face's corner coordinates and the face's index.
struct Entry {
    std::uint64_t key;
    std::int32_t face;
};

bool operator<(const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.face < b.face; }

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    hash ^= hash >> 31;
    return hash * 0xbf58476d1ce4e5b9ULL;
}

std::uint64_t bits(double value) {
    if (value == 0.0) value = 0.0;  // -0.0 coincides with 0.0
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

bool less(const Point& a, const Point& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// A hash of the layout and of the cyclic corner sequence, equal for every
// rotation of the sequence: it is taken from the rotation that is least in
// lexicographic order.
std::uint64_t cyclic_key(const FaceRecord& face, const Point* corners) {
    const int k = face.corner_count;
    int first = 0;
    for (int r = 1; r < k; ++r) {
        for (int p = 0; p < k; ++p) {
            const Point& a = corners[(r + p) % k];
            const Point& b = corners[(first + p) % k];
            if (less(a, b)) { first = r; break; }
            if (less(b, a)) break;
        }
    }
    std::uint64_t hash = mix(static_cast<std::uint64_t>(face.node_count), static_cast<std::uint64_t>(k));
    for (int p = 0; p < k; ++p) {
        const Point& c = corners[(first + p) % k];
        hash = mix(mix(mix(hash, bits(c.x)), bits(c.y)), bits(c.z));
    }
    return hash;
}

bool pairable(const FaceRecord& face) {
    return face.corner_count >= 1 && face.corner_count <= max_corners && face.node_count >= face.corner_count &&
           face.node_count <= face_slots;
}

// The key of the face, and the key that its partner has: that of the reversed corners.
struct FaceKeys {
    std::uint64_t own;
    std::uint64_t partner;
};

FaceKeys face_keys(const FaceRecord& face, const CoordinateTable& coordinates) {
    const int k = face.corner_count;
    Point corners[max_corners];
    for (int p = 0; p < k; ++p) corners[p] = coordinates.at(face.node_ids[p]);
    const std::uint64_t own = cyclic_key(face, corners);
    std::reverse(corners, corners + k);
    return {own, cyclic_key(face, corners)};
}

// The entries of the index whose key a face wants, [first, end).
struct Run {
    std::size_t first = 0;
    std::size_t end = 0;
};

// For every face, the run of index entries with the key of its partner.
std::vector<Run> candidate_runs(const std::vector<Entry>& index, std::vector<Entry> wanted, std::size_t face_count) {
    std::sort(wanted.begin(), wanted.end());
    std::vector<Run> runs(face_count);
    Run run;
    for (std::size_t w = 0; w < wanted.size(); ++w) {
        if (w == 0 || wanted[w].key != wanted[w - 1].key) {
            run.first = run.end;
            while (run.first < index.size() && index[run.first].key < wanted[w].key) ++run.first;
            run.end = run.first;
            while (run.end < index.size() && index[run.end].key == wanted[w].key) ++run.end;
        }
        runs[static_cast<std::size_t>(wanted[w].face)] = run;
    }
    return runs;
}
}  // namespace

int matching_start_corner(const FaceRecord& face, const FaceRecord& candidate, const CoordinateTable& coordinates) {
    if (candidate.node_count != face.node_count || candidate.corner_count != face.corner_count) return 0;
    const int k = face.corner_count;
    const NodeSequence r = reversed_face(face);
    for (int v = 1; v <= k; ++v) {
        const NodeSequence s = rotated_face(candidate, v, face.node_count, k);
        bool match = true;
        for (int p = 0; p < k && match; ++p) match = corners_coincide(coordinates.at(r[p]), coordinates.at(s[p]));
        if (match) return v;
    }
    return 0;
}

Pairing pair_faces(const FaceTable& faces, const CoordinateTable& coordinates) {
    const auto face_count = static_cast<std::int32_t>(faces.size());
    std::vector<Entry> index;
    std::vector<Entry> wanted;
    index.reserve(faces.size());
    wanted.reserve(faces.size());
    for (std::int32_t f = 0; f < face_count; ++f) {
        if (!pairable(faces[f])) continue;
        const FaceKeys keys = face_keys(faces[f], coordinates);
        index.push_back({keys.own, f});
        wanted.push_back({keys.partner, f});
    }
    std::sort(index.begin(), index.end());
    const std::vector<Run> runs = candidate_runs(index, std::move(wanted), faces.size());

    // At the first entry of each run: the first entry of the run that is not
    // yet known to be taken or processed.
    std::vector<std::size_t> cursor(index.size());
    for (std::size_t e = 0; e < index.size(); ++e) cursor[e] = e;
    std::vector<char> taken(faces.size(), 0);

    Pairing pairing;
    for (std::int32_t i = 0; i < face_count; ++i) {
        if (taken[i]) continue;
        const FaceRecord& face = faces[i];
        const Run run = runs[static_cast<std::size_t>(i)];
        int start_corner = 0;
        if (run.first < run.end) {
            // Faces are processed in order, so a face up to i is done for good.
            std::size_t& next = cursor[run.first];
            while (next < run.end && (taken[index[next].face] || index[next].face <= i)) ++next;
            for (std::size_t e = next; e < run.end && start_corner == 0; ++e) {
                const std::int32_t j = index[e].face;
                if (taken[j]) continue;
                start_corner = matching_start_corner(face, faces[j], coordinates);
                if (start_corner != 0) {
                    taken[j] = 1;
                    pairing.pairs.push_back({i + 1, j + 1, start_corner});
                }
            }
        }
        if (start_corner == 0) {
            pairing.unpaired_face = i + 1;
            break;
        }
    }
    return pairing;
}

}  // namespace seamgen
