/*
 * Maps node ids to coordinates for the kept nodes only. keep_nodes sorts the ids, removes repeats
 * and gives each id a slot. set and at find that slot through slot and then write or read points_
 * at it. slot indexes slot_by_id_ directly when the ids are non-negative and dense, and otherwise
 * binary-searches ids_.
 */
#include "coordinate_table.h"

#include <algorithm>

namespace seamgen {

namespace {
// Direct lookup is used while it costs at most this many entries per kept id.
constexpr std::size_t dense_factor = 4;
constexpr std::size_t dense_allowance = 1024;
}  // namespace

void CoordinateTable::keep_nodes(std::vector<std::int32_t> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids_ = std::move(ids);
    points_.assign(ids_.size(), Point{});
    slot_by_id_.clear();
    // An empty set or a negative smallest id leaves slot_by_id_ empty, because negative ids cannot
    // index it, so slot falls back to binary search.
    if (ids_.empty() || ids_.front() < 0) return;
    const auto top = static_cast<std::size_t>(ids_.back());
    // With 100 kept ids the direct table is built while the largest id is at most 4*100+1024 =
    // 1424; a largest id of 1500 uses binary search instead.
    if (top > dense_factor * ids_.size() + dense_allowance) return;
    slot_by_id_.assign(top + 1, -1);
    for (std::size_t s = 0; s < ids_.size(); ++s)
        slot_by_id_[static_cast<std::size_t>(ids_[s])] = static_cast<std::int32_t>(s);
}

std::int32_t CoordinateTable::slot(std::int32_t node_id) const {
    if (!slot_by_id_.empty()) {
        if (node_id < 0 || static_cast<std::size_t>(node_id) >= slot_by_id_.size()) return -1;
        return slot_by_id_[static_cast<std::size_t>(node_id)];
    }
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), node_id);
    if (it == ids_.end() || *it != node_id) return -1;
    return static_cast<std::int32_t>(it - ids_.begin());
}

void CoordinateTable::set(std::int32_t node_id, const Point& point) {
    const std::int32_t s = slot(node_id);
    if (s < 0) return;
    points_[static_cast<std::size_t>(s)] = point;
}

const Point& CoordinateTable::at(std::int32_t node_id) const {
    static const Point origin;
    const std::int32_t s = slot(node_id);
    return s >= 0 ? points_[static_cast<std::size_t>(s)] : origin;
}

void CoordinateTable::clear() {
    ids_ = {};
    points_ = {};
    slot_by_id_ = {};
}

}  // namespace seamgen
