#pragma once

#include <utility>

struct KvpMeshTable;

// The first cell listed again: a cell (0-based, in the table's order) of the type and the nodes,
// in any order, of an earlier cell, and that earlier cell; {-1, -1} when every cell is listed
// once. Nodes are compared by number, so the two faces of an interface cell, coincident but of
// their own nodes, make no duplicate.
std::pair<int, int> kvpDuplicateCell(const KvpMeshTable& table);
