#pragma once

#include "KvCellType.h"
#include "KvValueInfo.h"

#include <functional>
#include <vector>

class KvCellMesh;

// Values at the integration points of every cell of a mesh: for each cell, as many items as
// its type's integration rule has points.
class KvGaussValueSet
{
public:
    KvGaussValueSet(const KvValueInfo& info, const KvCellMesh& mesh,
                    const std::function<int(KvCellType)>& pointsOfType);

    const KvValueInfo& info() const { return _info; }
    KvValueInfo* infoPointer() { return &_info; }
    int valueSize() const { return _info.valueSize(); }
    int numPoints(int cell) const { return _offset[size_t(cell) + 1] - _offset[size_t(cell)]; }
    // Null for a cell or point outside the set.
    const double* value(int cell, int point) const;
    double* value(int cell, int point);

private:
    int item(int cell, int point) const;
    KvValueInfo _info;
    std::vector<int> _offset;  // first item of each cell, then the item count
    std::vector<double> _data;
};
