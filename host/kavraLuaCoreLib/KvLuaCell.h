#pragma once

#include "KvLogCategory.h"
#include "LuaProxy.h"

class KvCell;

// Lua view of a cell. Cells and nodes are numbered from 1 as in the mesh table.
//   cell.id, cell.type (the KvCellType number), cell.numNodes, cell.numGhostNodes, cell.active
//   cell:node(i) -> the number of the cell's node i (1..numNodes), or nil outside
class KvLuaCell : public LuaProxy
{
public:
    KvLuaCell(KvCell* cell, const KvLogCategory& logger);

    static const char* staticClassName() { return "KvLuaCell"; }
    const char* className() const override { return staticClassName(); }
    int index(lua_State* L, const QByteArray& key) override;

private:
    static int node(lua_State* L);
    KvCell* _cell;
    KvLogCategory _logger;
};
