/*
 * Lays all cells' values in one array: _offset is a prefix sum of the point counts.
 */
#include "KvGaussValueSet.h"

#include "KvCell.h"
#include "KvCellMesh.h"

KvGaussValueSet::KvGaussValueSet(const KvValueInfo& info, const KvCellMesh& mesh,
                                 const std::function<int(KvCellType)>& pointsOfType)
    : _info(info)
{
    _offset.reserve(size_t(mesh.numCells()) + 1);
    _offset.push_back(0);
    for (int id = 0; id < mesh.numCells(); ++id)
        _offset.push_back(_offset.back() + pointsOfType(mesh.cell(id)->type()));
    _data.assign(size_t(_offset.back()) * size_t(valueSize()), 0.0);
}

int KvGaussValueSet::item(int cell, int point) const
{
    // The cell bound is checked before numPoints, which reads _offset[cell + 1]; with the offsets
    // above, (2, 3) is item 8.
    if (cell < 0 || size_t(cell) + 1 >= _offset.size() || point < 0 || point >= numPoints(cell))
        return -1;
    return _offset[size_t(cell)] + point;
}

const double* KvGaussValueSet::value(int cell, int point) const
{
    const int i = item(cell, point);
    return i < 0 ? nullptr : _data.data() + size_t(i) * size_t(valueSize());
}

double* KvGaussValueSet::value(int cell, int point)
{
    const int i = item(cell, point);
    return i < 0 ? nullptr : _data.data() + size_t(i) * size_t(valueSize());
}
