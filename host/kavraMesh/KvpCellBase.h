#pragma once

#include "KvCellMesh.h"
#include "KvPropertySet.h"
#include "KvpIndexBits.h"
#include "LuaProxy.h"

#include <algorithm>

// The generic cell: a cell of type T with N nodes, deriving from the host cell class B (KvCell,
// KvElement, KvpHElementBase<k>) with the Lua proxy class L. It keeps the cell id and the active
// flag in one word and points to its property indices, which the cell data stores. Where the
// nodes live is the derived class's matter.
template <class B, class L, KvCellType T, int N>
class KvpCellBase : public B
{
public:
    // A new cell is active.
    KvpCellBase(int cellId, int* propertyIndices) : _idWord(kvpMarked(cellId, true)), _propertyIndices(propertyIndices)
    {
    }

    int id() const override { return kvpUnmarked(_idWord); }
    bool isActive() const override { return kvpIsMarked(_idWord); }

    void pushProxy(lua_State* state, const KvLogCategory& logger) override
    {
        LuaProxy::pushObject(state, new L(this, logger));
    }

    KvCellType type() const override { return T; }
    int numNodes() const override { return N; }
    int propertyIndex(int set) const override { return _propertyIndices[set]; }

    // Changes the flag and tells the mesh, only when it changes.
    void setActive(bool active, KvCellMesh* mesh) override
    {
        if (active == kvpIsMarked(_idWord))
            return;
        _idWord = kvpMarked(_idWord, active);
        if (mesh)
            mesh->activeCellUpdated(T, active);
    }

    // With a mesh, index i must lie in 0 .. size - 1 of the mesh's property set i, else nothing is
    // copied and the answer is false; without a mesh nothing is checked.
    bool setPropertyIndices(const int* indices, int n, KvCellMesh* mesh) override
    {
        if (n < 0 || (n > 0 && !indices))
            return false;
        if (mesh) {
            const QList<KvPropertySet*>& sets = mesh->propertySets();
            for (int i = 0; i < n; ++i)
                if (i >= sets.size() || !sets[i] || indices[i] < 0 || indices[i] >= sets[i]->size())
                    return false;
        }
        std::copy(indices, indices + n, _propertyIndices);
        return true;
    }

    // Replaces the id and keeps the active flag.
    virtual void setId(int id) { _idWord = kvpMarked(id, kvpIsMarked(_idWord)); }

protected:
    int _idWord;            // id in bits 0 to 30, active flag in bit 31
    int* _propertyIndices;  // not owned: the cell data's storage
};
