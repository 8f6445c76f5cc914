/*
 * Builds value descriptions. A scalar is 1 x 1, a vector is size x 1, and a matrix is rows x cols.
 * valueSize is their product: a 3 x 3 matrix has 9 doubles per item.
 */
#include "KvValueInfo.h"

KvValueInfo::KvValueInfo(const QString& name, Kind kind, int rows, int cols, const QString& unit)
    : _name(name), _kind(kind), _rows(rows), _cols(cols), _unit(unit)
{
}

KvValueInfo KvValueInfo::scalar(const QString& name, const QString& unit)
{
    return KvValueInfo(name, Scalar, 1, 1, unit);
}

KvValueInfo KvValueInfo::vector(const QString& name, int size, const QString& unit)
{
    return KvValueInfo(name, Vector, size, 1, unit);
}

KvValueInfo KvValueInfo::matrix(const QString& name, int rows, int cols, const QString& unit)
{
    return KvValueInfo(name, Matrix, rows, cols, unit);
}
