#pragma once

#include "KvpCellBase.h"
#include "KvpGhostCellBase.h"
#include "KvpIndexBits.h"
#include "KvpOmCellData.h"

// The facetGrid cell: a generic cell of type T with N nodes over the host cell class B with the
// Lua proxy class L, whose corners form a face of its mesh's half-edge mesh (KvpOmCellData). Its
// id and active flag are its own word, which it answers whether or not it has a face; once
// attached, its face carries a copy for the topology queries, changed together with it.
template <class B, class L, KvCellType T, int N>
class KvpOmCellBase : public KvpCellBase<B, L, T, N>, public KvpOmCellData
{
public:
    // The node storage is not used: the corners live in the face, the other nodes in the cell.
    KvpOmCellBase(int cellId, int*, int* propertyIndices)
        : KvpCellBase<B, L, T, N>(cellId, propertyIndices), KvpOmCellData(cellId, T)
    {
    }

    // A cell that goes takes its face with it, so that no query reaches it.
    ~KvpOmCellBase() override { detach(this->_idWord); }

    int node(int i) const override { return nodeAt(T, i, this->_idWord); }

    // Changes the flag and tells the mesh, only when it changes.
    void setActive(bool active, KvCellMesh* mesh) override
    {
        if (active == this->isActive())
            return;
        setWord(kvpMarked(this->_idWord, active));
        if (mesh)
            mesh->activeCellUpdated(T, active);
    }

    // Attaches the cell to a new face of its corners in the mesh's half-edge mesh.
    bool setNodes(const int* nodes, KvCellMesh* mesh) override { return attach(T, nodes, this->_idWord, mesh); }

    // Keeps the active flag; an id outside 0 .. kvpMaxCellId is ignored.
    void setId(int id) override
    {
        if (kvpIsCellId(id))
            setWord(kvpMarked(id, this->isActive()));
    }

private:
    void setWord(int word)
    {
        setFaceWord(this->_idWord, word);
        this->_idWord = word;
    }
};

// The facetGrid cell with ghost nodes after its N regular nodes.
template <class B, class L, KvCellType T, int N>
using KvpOmGhostCellBase = KvpGhostCellBase<KvpOmCellBase, B, L, T, N>;
