#pragma once

#include "KvCellGeometry.h"
#include "KvCellType.h"

class KvCellMesh;
class KvLogCategory;
struct lua_State;

// A cell of a mesh: its id, active flag, type, nodes (regular nodes first, then ghost nodes),
// and its indices into the mesh's property sets. Operations in slot order.
class KvCell
{
public:
    KvCell() = default;
    KvCell(const KvCell&) = delete;
    KvCell& operator=(const KvCell&) = delete;
    virtual ~KvCell();

    virtual int id() const = 0;
    virtual bool isActive() const = 0;
    // Pushes a new Lua proxy of the cell, owned by Lua.
    virtual void pushProxy(lua_State* L, const KvLogCategory& logger) = 0;
    virtual KvCellType type() const = 0;
    virtual int numNodes() const = 0;
    virtual int numGhostNodes() const;
    virtual int totalNumNodes() const;
    // The global index of node i; ghost nodes come after the regular ones.
    virtual int node(int i) const = 0;
    virtual int propertyIndex(int set) const = 0;
    virtual void setActive(bool active, KvCellMesh* mesh) = 0;
    virtual bool setNodes(const int* nodes, KvCellMesh* mesh) = 0;
    // Appends a ghost node; returns its node position, or -1.
    virtual int addGhostNode(int ghost, KvCellMesh* mesh);
    virtual void removeGhostNode(int position);
    virtual void replaceGhostNodes(const int* ghosts, int n);
    virtual bool setPropertyIndices(const int* indices, int n, KvCellMesh* mesh) = 0;

    KvCellGeometry geometry() const { return KvCellGeometry(type()); }
};
