#pragma once

#include "KvpMeshTable.h"

#include <QString>

#include <functional>

struct lua_State;

// Reads a mesh table (see KvpMeshLoader) through the Lua C API into a KvpMeshTable, checking
// every field. The Lua stack is left as it was.
class KvpMeshTableReader
{
public:
    // The mesh table is at stack index table of L.
    KvpMeshTableReader(lua_State* L, int table);

    // Reads the nodes, ghost nodes, unit and node sets and, withCells, the cells, groups and
    // borders. False at the first problem, which error() then describes, naming the field and
    // the item (1-based) as a Lua path.
    bool read(KvpMeshTable& mesh, bool withCells);
    const QString& error() const { return _error; }

private:
    bool readCoordinates(const char* field, bool required, KvpMeshTable& mesh, std::vector<double>& out);
    bool readPoint(int dimension, std::vector<double>& out) const;
    bool readUnit(KvpMeshTable& mesh);
    bool readCells(KvpMeshTable& mesh);
    bool readBlock(KvpMeshTable& mesh, const QString& path);
    bool onePerCell(int index, int count, const QString& path);
    bool cellMaterial(int materials, int item, const QString& path, int& material);
    bool readCellGhostNodes(KvpMeshTable& mesh, int ghosts, int item, const QString& path);
    bool readGroups(KvpMeshTable& mesh);
    bool readGroup(KvpMeshTable& mesh, int material, const QString& path);
    using NamedListReader = std::function<bool(const QString& name, const QString& path)>;
    bool readNamedLists(const char* field, const NamedListReader& readList);
    bool readNodeSets(KvpMeshTable& mesh);
    bool readBorders(KvpMeshTable& mesh);
    bool readBorderPairs(KvpMeshTable& mesh, int list, const QString& path, QVector<KvCellBoundary::Border>& borders);

    // Pushes field of the table at stack index table (whose path in the mesh table is path), metamethods
    // included; false when reading it raises an error.
    bool pushField(int table, const char* field, const QString& path);
    // The value on top of the stack is a table, or nil when not required.
    bool checkTable(bool required, const QString& path);
    // Item i of the list at stack index list is a number in 1 .. count: value gets it 0-based.
    bool numberInRange(int list, int i, int count, const QString& what, const QString& path, int& value);
    // The value at stack index index is a material number (an integer of 1 or more).
    bool materialAt(int index, const QString& path, int& material);
    bool integerAt(int index, int& value) const;
    void beginCell(KvpMeshTable& mesh, KvCellType type, int material) const;
    bool fail(const QString& text);

    lua_State* _L;
    int _table;
    QString _error;
};
