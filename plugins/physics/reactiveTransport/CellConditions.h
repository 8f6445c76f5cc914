#pragma once

#include <QList>

#include <initializer_list>

class KvCellGeometry;
class KvpReactiveTransport;

// Boundary conditions given cell by cell ("... / cell"): every entry is one cell, whose value
// "Cells_Node" chooses the node (or the pipe end) where the condition acts.
namespace CellConditions {

// The ids of a per-cell condition, of its "Cells_Node" value and of the value it prescribes.
struct Ids
{
    int condition;
    int selector;
    int value;
};

// The local node of a cell that a "Cells_Node" value names, or -1 when it names none.
typedef int (*NodeSelector)(const KvCellGeometry& geometry, int selector);

// The "Cells_Node" value of an entry, truncated to an integer (-1 when out of range).
int selectorOf(const KvpReactiveTransport& physics, const Ids& ids, int entry);

// Every condition of the list that the model gives must have all the values of its metadata
// record and name a node of each of its cells; the first fault is logged on level 4 and gives
// false.
bool check(const KvpReactiveTransport& physics, std::initializer_list<Ids> conditions, NodeSelector select);

// Appends the prescribed concentration of each cell of the condition at the node its
// "Cells_Node" names (a value that depends on position taken at that node). Nothing when the
// model lacks the condition or one of its two values.
void prescribe(const KvpReactiveTransport& physics, const Ids& ids, NodeSelector select, QList<int>& nodes,
               QList<int>& dofs, QList<double>& values);

} // namespace CellConditions
