// The mesh model that one run reads, pairs and writes.
#pragma once

#include "coordinate_table.h"

#include <array>
#include <cstdint>
#include <vector>

namespace seamgen {

// The six counts of "%GENERAL_DATA", in file order.
struct GeneralCounts {
    std::int32_t node_count = 0;
    std::int32_t element_count = 0;
    std::int32_t material_count = 0;
    std::int32_t model_dimension = 0;
    std::int32_t max_element_nodes = 0;
    std::int32_t face_pair_count = 0;
};

constexpr int face_slots = 8;

// One face marked for an interface: corners first, then mid-side nodes.
struct FaceRecord {
    std::array<std::int32_t, face_slots> node_ids{};
    std::int32_t material = 0;
    std::int32_t node_count = 0;
    std::int32_t corner_count = 0;
};

// Faces in file order; face number i is index i - 1.
using FaceTable = std::vector<FaceRecord>;

// One interface element: 2n node columns and its three attributes.
struct ElementRow {
    std::array<std::int32_t, 2 * face_slots> node_ids{};
    std::int32_t material = 0;
    std::int32_t node_count = 0;
    std::int32_t corner_count = 0;
};

// The interface element rows element_count + 1 on. The regular elements of
// the file are checked and dropped: no stage reads them again.
struct ConnectivityTable {
    std::int32_t first_element = 1;
    std::vector<ElementRow> rows;
};

struct MeshModel {
    GeneralCounts counts;
    FaceTable faces;
    CoordinateTable coordinates;
    ConnectivityTable connectivity;
};

}  // namespace seamgen
