#pragma once

#include "KvpOmCellMesh.h"
#include "KvpOmFacetGridBase.h"

// The cell mesh that the factory creates for type "cell".
class KvpOmCellFacetGrid : public KvpOmFacetGridBase<KvpOmCellMesh>
{
public:
    using KvpOmFacetGridBase::KvpOmFacetGridBase;
};
