/*
 * Maps node indices to the points of the half-edge mesh and converts units on read and write; both
 * directions find the stored point through point().
 */
#include "KvpOmMeshCoordAccessor.h"

#include "KvValueInfo.h"
#include "KvpOmMeshData.h"
#include "OpenMesh3D.h"

#include <algorithm>

KvpOmMeshCoordAccessor::KvpOmMeshCoordAccessor(const KvpOmMeshData& data, bool, const KvLogCategory& logger,
                                               UnitConverter* converter, QString unitName)
    : KvValueAccessorBase(data._coordInfo, logger, converter, unitName), _data(data)
{
}

int KvpOmMeshCoordAccessor::size() const
{
    return _data.numNodes();
}

double* KvpOmMeshCoordAccessor::point(int index) const
{
    // The conversion buffer was sized for the coordinates' value size when the accessor was made.
    OpenMesh3D* om = _data.om();
    const OpenMesh3D::VertexHandle vertex = om ? om->nodeVertex(index) : OpenMesh3D::VertexHandle();
    // Null unless the conversion buffer matches the value size and that size fits in the three
    // stored doubles, so that copying to or from the point never overruns.
    if (!vertex.is_valid() || valueSize() != int(convData.size()) || valueSize() > 3)
        return nullptr;
    return om->point(vertex).data();
}

const double* KvpOmMeshCoordAccessor::valueAt(int index, const arma::Col<double>*) const
{
    const double* x = point(index);
    return x ? convertToAccessorUnit(x) : nullptr;
}

double KvpOmMeshCoordAccessor::scalarValueAt(int, const arma::Col<double>*) const
{
    return 0.0;
}

bool KvpOmMeshCoordAccessor::setValue(int index, const double* values)
{
    double* x = point(index);
    if (!x || !values)
        return false;
    // Zero-filled so that a mesh with fewer than three coordinates stores 0 in the rest: a 2-D
    // value (x, y) is stored as (x, y, 0).
    double stored[3] = {0.0, 0.0, 0.0};
    convertFromAccessorUnit(values, stored);
    std::copy(stored, stored + 3, x);
    return true;
}

bool KvpOmMeshCoordAccessor::setScalarValue(int, double)
{
    return false;
}
