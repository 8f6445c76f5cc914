// Node coordinates of the nodes the pairing compares.
#pragma once

#include <cstdint>
#include <vector>

namespace seamgen {

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Coordinates by node id. Only the kept nodes (the nodes of the faces) are
// stored, so memory follows the faces, not the node count the file claims;
// a kept node that no node record lists stays at the origin.
class CoordinateTable {
public:
    // Keeps the given node ids (any order, repeats allowed), all at the origin.
    void keep_nodes(std::vector<std::int32_t> ids);
    // Stores a node's coordinates; a node that is not kept is ignored.
    void set(std::int32_t node_id, const Point& point);
    // The coordinates of a kept node.
    const Point& at(std::int32_t node_id) const;
    void clear();

private:
    std::int32_t slot(std::int32_t node_id) const;

    std::vector<std::int32_t> ids_;           // sorted, unique
    std::vector<Point> points_;               // by slot
    std::vector<std::int32_t> slot_by_id_;    // direct lookup when ids are dense
};

}  // namespace seamgen
