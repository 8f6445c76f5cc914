/*
 * Builds a condition entry by entry. addEntry returns the new entry's index, and later addNode and
 * addCell calls must pass that index.
 */
#include "KvBoundaryCondition.h"

KvBoundaryCondition::KvBoundaryCondition(int typeId, const QString& name, int kind)
    : _typeId(typeId), _name(name), _kind(kind)
{
}

int KvBoundaryCondition::addEntry()
{
    _entries.append(QVector<Item>());
    return _entries.size() - 1;
}

void KvBoundaryCondition::addNode(int entry, int node)
{
    // Node items store border -1.
    _entries[entry].append({node, -1});
}

void KvBoundaryCondition::addCell(int entry, int cell, int border)
{
    _entries[entry].append({cell, border});
}
