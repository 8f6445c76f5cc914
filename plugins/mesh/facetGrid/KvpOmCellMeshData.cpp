#include "KvpOmCellMeshData.h"

quint64 KvpOmCellMeshData::cellMemory() const
{
    return 0;
}
