#pragma once

#include "KvCellType.h"

#include <QString>

#include <vector>

// Why a cell cannot be integrated, or an empty text: its type is not made for a mesh of that
// dimension, a node repeats, or its shape is degenerate (no length, area or volume at one of
// its nodes or its centre) or folded (the Jacobian changes sign). X holds the mesh's node
// coordinates, dimension per node; nodes are the cell's numNodes nodes, 0-based. Interface cells
// are checked for their dimension only: their faces may meet.
QString kvpCellShapeProblem(KvCellType type, const int* nodes, int numNodes, const std::vector<double>& X,
                            int dimension);
