#pragma once

#include "KvCellMesh.h"

class KvGaussValueSet;

// A mesh of finite elements: a cell mesh whose cells are elements, with values at their
// integration points and hierarchical orders.
class KvElementMesh : public KvCellMesh
{
    Q_OBJECT

public:
    using KvCellMesh::KvCellMesh;
    ~KvElementMesh() override;

    // Takes ownership; returns the set's id.
    virtual int addGaussAttributeSet(KvGaussValueSet* set);
    virtual void clearGaussAttributeSets();
    virtual int hPOrder() const;
    virtual int hQOrder() const;

    KvGaussValueSet* gaussAttributeSet(int id) const;

private:
    QList<KvGaussValueSet*> _gaussSets;
};
