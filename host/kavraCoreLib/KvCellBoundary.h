#pragma once

#include <QString>
#include <QVector>

// A named group of cell borders of a mesh: pairs of a cell id and one of its borders.
class KvCellBoundary
{
public:
    struct Border
    {
        int cell;
        int border;
    };

    KvCellBoundary(const QString& name, const QVector<Border>& borders) : _name(name), _borders(borders) {}

    const QString& name() const { return _name; }
    const QVector<Border>& borders() const { return _borders; }

private:
    QString _name;
    QVector<Border> _borders;
};
