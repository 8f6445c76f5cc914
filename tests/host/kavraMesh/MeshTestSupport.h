#pragma once

#include "KvCell.h"
#include "KvpIndexBits.h"
#include "KvpKavraCellMesh.h"
#include "KvpKavraElementMesh.h"
#include "LuaEnv.h"
#include "LuaTable.h"

#include <ostream>

// Shows QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The log category of the meshes under test; its failure messages go to "KavraMeshTest.4".
KvLogCategory testLogger();

// Runs a chunk that sets the global `mesh` and returns that table (invalid when it is no table).
LuaTable meshTable(LuaEnv& env, const QString& chunk);

// Meshes with their data objects open to the tests.
template <class Mesh>
class Open : public Mesh
{
public:
    Open() : Mesh(nullptr, QStringLiteral("mesh"), QStringLiteral("label"), testLogger()) {}
    KvpMeshData& nodeData() { return this->_nodeData; }
    KvpCellMeshData& cellData() { return this->_cellData; }
    using Mesh::dumpControlMapDataLoaded;
    using Mesh::fillDumpControlMapData;
};
using CellMesh = Open<KvpKavraCellMesh>;
using ElementMesh = Open<KvpKavraElementMesh>;

// Restores the table of hierarchical order sets that a test changes.
class SavedOrderSets
{
public:
    SavedOrderSets() { std::copy(std::begin(KvpCellMeshData::_hTable), std::end(KvpCellMeshData::_hTable), _saved); }
    ~SavedOrderSets() { std::copy(std::begin(_saved), std::end(_saved), KvpCellMeshData::_hTable); }

private:
    QPair<int, int> _saved[kvpNumHOrderSets];
};
