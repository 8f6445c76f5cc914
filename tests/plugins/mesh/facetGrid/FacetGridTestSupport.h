#pragma once

#include "KvpCellMeshData.h"
#include "KvpOmCellFacetGrid.h"
#include "KvpOmElementFacetGrid.h"
#include "LuaEnv.h"
#include "LuaTable.h"

#include <ostream>

// Shows QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The log category of the meshes under test; its failure messages go to "FacetGridTest.4".
KvLogCategory testLogger();

// Runs a chunk that sets the global `mesh` and returns that table (invalid when it is no table).
LuaTable meshTable(LuaEnv& env, const QString& chunk);

// facetGrid meshes with their data objects open to the tests.
template <class Mesh>
class Open : public Mesh
{
public:
    Open() : Mesh(nullptr, QStringLiteral("mesh"), QStringLiteral("label"), testLogger()) {}
    KvpOmMeshData& nodeData() { return this->_nodeData; }
    OpenMesh3D& om() { return *this->_nodeData.om(); }
    bool load(LuaEnv& env, const QString& chunk)
    {
        LuaTable table = meshTable(env, chunk);
        return this->loadPrivateData(table);
    }
    using Mesh::cellAllocator;
    using Mesh::controlMapStateItemType;
};
using CellGrid = Open<KvpOmCellFacetGrid>;
using ElementGrid = Open<KvpOmElementFacetGrid>;

// Restores the table of hierarchical order sets that a test changes.
class SavedOrderSets
{
public:
    SavedOrderSets() { std::copy(std::begin(KvpCellMeshData::_hTable), std::end(KvpCellMeshData::_hTable), _saved); }
    ~SavedOrderSets() { std::copy(std::begin(_saved), std::end(_saved), KvpCellMeshData::_hTable); }

private:
    QPair<int, int> _saved[kvpNumHOrderSets];
};
