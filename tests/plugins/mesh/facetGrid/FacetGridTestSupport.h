#pragma once

// The mesh tests' helpers (testLogger, meshTable, SavedOrderSets, PrintTo for QString), and the
// facetGrid meshes open to the tests.
#include "KvpOmCellFacetGrid.h"
#include "KvpOmElementFacetGrid.h"
#include "MeshTestSupport.h"

// A facetGrid mesh with its data objects open to the tests; its failure messages go to
// "KavraMeshTest.4".
template <class Mesh>
class OpenGrid : public Mesh
{
public:
    OpenGrid() : Mesh(nullptr, QStringLiteral("mesh"), QStringLiteral("label"), testLogger()) {}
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
using CellGrid = OpenGrid<KvpOmCellFacetGrid>;
using ElementGrid = OpenGrid<KvpOmElementFacetGrid>;
