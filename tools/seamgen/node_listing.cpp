/*
 * Finds, among the recorded node listings, the repeated listing that comes earliest in the file.
 */
#include "node_listing.h"

#include <algorithm>

namespace seamgen {

std::optional<NodeListing::Repeat> NodeListing::first_repeat() {
    // Sorting by id and then by line puts each node's listings together in file order, so a pair
    // at i - 1 and i is an earlier listing and the next one.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.id != b.id ? a.id < b.id : a.line < b.line; });
    std::optional<Repeat> earliest;
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        // The earliest repeat of a node is its second listing.
        if (entries_[i].id != entries_[i - 1].id) continue;
        const Entry& first = entries_[i - 1];
        const Entry& again = entries_[i];
        if (!earliest || again.line < earliest->line)
            earliest = Repeat{again.id, again.record, again.line, first.record, first.line};
    }
    return earliest;
}

}  // namespace seamgen
