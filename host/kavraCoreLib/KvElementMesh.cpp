/*
 * Owns the mesh's integration-point value sets: ids are list positions, and sets are deleted on
 * clear or destruction, after which ids start again from 0.
 */
#include "KvElementMesh.h"

#include "KvGaussValueSet.h"

KvElementMesh::~KvElementMesh()
{
    qDeleteAll(_gaussSets);
}

int KvElementMesh::addGaussAttributeSet(KvGaussValueSet* set)
{
    _gaussSets.append(set);
    return _gaussSets.size() - 1;
}

void KvElementMesh::clearGaussAttributeSets()
{
    qDeleteAll(_gaussSets);
    _gaussSets.clear();
}

int KvElementMesh::hPOrder() const
{
    return 0;
}

int KvElementMesh::hQOrder() const
{
    return 0;
}

KvGaussValueSet* KvElementMesh::gaussAttributeSet(int id) const
{
    // An out-of-range id gives null instead of failing.
    return id >= 0 && id < _gaussSets.size() ? _gaussSets[id] : nullptr;
}
