#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QTextStream>

class KvValueAccessor;

// Writes node results as CSV: one row per node and output time, with its coordinates:
// time,node,x,y,z,<value columns>. Nodes are numbered from 1, as in the model. Each node value
// gives one column named after it, or name1, name2, ... when it has several components.
class KvResultWriter
{
public:
    KvResultWriter() = default;
    // Values to write after those given before; call before open.
    void addValues(const QString& name, const KvValueAccessor* values);
    bool open(const QString& fileName);
    bool write(double time, const KvValueAccessor* coordinates, int numNodes);
    bool close();
    QString errorString() const { return _file.errorString(); }

private:
    struct Column
    {
        QString name;
        const KvValueAccessor* values;
    };
    QList<Column> _columns;
    QFile _file;
    QTextStream _stream;
};
