#pragma once

#include "KvLogCategory.h"
#include "KvpCellAllocator.h"

class KvCellMesh;
class KvMesh;
class KvSimulationData;
class KvpCellMeshData;
class KvpMeshData;
class LuaTable;
struct KvpMeshTable;

// Loads a mesh table into a mesh's node data and cell data, replacing what they held.
//
// mesh = {
//   useGhostNodes = false,             -- read by the mesh object itself before the loader runs
//   unit = "m",                        -- optional unit of the coordinates
//   nodes = { {x, y}, {x, y}, ... },   -- or {x, y, z}: the dimension is the length of the first
//                                      -- node (2 or 3); nodes are numbered from 1
//   ghostNodes = { {x, y}, ... },      -- optional ghost-node coordinates, numbered from 1
//   cells = {                          -- blocks of cells of one type, cells numbered from 1 in
//                                      -- order of appearance
//     { type = 4, nodes = { 1,2,6,5,  2,3,7,6 }, material = 1 },
//                                      -- nodes flat, N per cell; material: one number for the
//                                      -- block or one per cell ({1, 2}); default 1
//     { type = 7, nodes = { ... }, material = { 1, 2, 2 }, ghostNodes = { {1, 2}, {}, {3} } },
//                                      -- optional ghost nodes per cell (numbers from 1)
//   },
//   groups = dofile("x_intMesh.lua"),  -- optional: SEAMGEN's element groups, added as cells after
//                                      -- the blocks; the type follows from the node count and
//                                      -- the dimension (2-D: 4 -> 9, 6 -> 11; 3-D: 6 -> 26,
//                                      -- 8 -> 17, 12 -> 18; any other count is refused)
//   groupMaterials = { 3, 4 },         -- optional material of each group (default: the group's
//                                      -- position)
//   groupNames = { "fracture" },       -- optional names of the cell groups (default "group1",
//                                      -- "group2", ...)
//   nodeSets = { inlet = { 1, 5, 9 } },
//   borders = { outlet = { 4, 2,  8, 2 } },  -- pairs (cell number, border number), both from 1;
//                                             -- borders as KvCellGeometry numbers them
// }
//
// Regular node coordinates are written through the mesh's coordinate accessor (so a mesh that
// keeps them elsewhere receives them), ghost coordinates into the node data. Every cell gets
// property index material - 1 in the mesh's one property set "material", of size the largest
// material; the groups become the mesh's cell groups, nodeSets its node sets and borders its
// border groups (stored 0-based). Without cell data only the nodes are loaded.
//
// A table that cannot be loaded gives false and one message "Error loading mesh: ..." on level 4
// of the loader's log category, naming the field and the item (1-based); a cell that the mesh
// refuses leaves the cells before it loaded. A cell of a type made for more dimensions than the
// mesh has, with a repeated node, or without length, area or volume is refused before anything
// is loaded, and so is a cell listed twice (the type and the nodes of an earlier cell, in any
// order) unless the mesh refuses such cells itself (setRefusesDuplicateCells(false)).
class KvpMeshLoader
{
public:
    KvpMeshLoader(KvSimulationData* simulationData, const KvLogCategory& logger);
    virtual ~KvpMeshLoader();

    virtual bool loadMeshData(LuaTable& table, KvMesh* mesh, KvpMeshData* nodeData, KvpCellMeshData* cellData,
                              KvCellAllocator allocator);

    KvSimulationData* simulationData() const { return _simulationData; }
    void setRefusesDuplicateCells(bool refuses) { _refusesDuplicateCells = refuses; }

private:
    // Refuses a cell whose type does not fit the mesh's dimension, whose shape is degenerate, or
    // that is listed twice.
    bool checkCells(const KvpMeshTable& table) const;
    bool loadNodes(const KvpMeshTable& table, KvMesh* mesh, KvpMeshData* nodeData) const;
    bool loadCells(KvpMeshTable& table, KvCellMesh* mesh, KvpCellMeshData* cellData, KvCellAllocator allocator) const;
    bool fail(const QString& text) const;

    KvSimulationData* _simulationData;
    KvLogCategory _logger;
    bool _refusesDuplicateCells = true;
};
