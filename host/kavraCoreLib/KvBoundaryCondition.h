#pragma once

#include <QString>
#include <QVector>

// A boundary condition of one type as the model gives it: entries, each listing the items the
// condition acts on. Kinds: 0 nodes (items are nodes), 3 cells (items are cells), 4 borders
// (items are cells, each with the border that lies on the boundary).
class KvBoundaryCondition
{
public:
    enum Kind
    {
        Nodes = 0,
        Cells = 3,
        Borders = 4
    };

    KvBoundaryCondition(int typeId, const QString& name, int kind);

    int typeId() const { return _typeId; }
    const QString& name() const { return _name; }
    int kind() const { return _kind; }

    int numEntries() const { return _entries.size(); }
    int addEntry();
    void addNode(int entry, int node);
    void addCell(int entry, int cell, int border = -1);

    int numNodes(int entry) const { return numItems(entry); }
    int node(int entry, int i) const { return _entries[entry][i].index; }
    int numCells(int entry) const { return numItems(entry); }
    int cell(int entry, int i) const { return _entries[entry][i].index; }
    int border(int entry, int i) const { return _entries[entry][i].border; }

private:
    struct Item
    {
        int index;
        int border;
    };
    int numItems(int entry) const { return _entries[entry].size(); }

    int _typeId;
    QString _name;
    int _kind;
    QVector<QVector<Item>> _entries;
};
