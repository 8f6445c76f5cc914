#pragma once

#include <QString>
#include <QVector>

// A named set of nodes of a mesh.
class KvNodeSet
{
public:
    KvNodeSet(const QString& name, const QVector<int>& nodes) : _name(name), _nodes(nodes) {}

    const QString& name() const { return _name; }
    const QVector<int>& nodes() const { return _nodes; }

private:
    QString _name;
    QVector<int> _nodes;
};
