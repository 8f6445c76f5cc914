#pragma once

#include "KvpOmElementMesh.h"
#include "KvpOmFacetGridBase.h"

// The element mesh that the factory creates for type "elem".
class KvpOmElementFacetGrid : public KvpOmFacetGridBase<KvpOmElementMesh>
{
public:
    using KvpOmFacetGridBase::KvpOmFacetGridBase;
};
