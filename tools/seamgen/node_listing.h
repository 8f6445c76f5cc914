// The node records of the input file, to find a node listed twice.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace seamgen {

class NodeListing {
public:
    struct Repeat {
        std::int32_t id;
        std::int32_t record;  // the record that lists the node again
        long line;
        std::int32_t first_record;
        long first_line;
    };

    void add(std::int32_t id, std::int32_t record, long line) { entries_.push_back({id, record, line}); }
    // The record, earliest in the file, that lists a node listed before.
    std::optional<Repeat> first_repeat();

private:
    struct Entry {
        std::int32_t id;
        std::int32_t record;
        long line;
    };
    std::vector<Entry> entries_;
};

}  // namespace seamgen
