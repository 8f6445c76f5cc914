#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

class KvValueAccessor;

// Writes node results as CSV: one row per node and output time, with its coordinates:
// time,node,x,y,z,<value columns>. Nodes are numbered from 1, as in the model.
class KvResultWriter
{
public:
    KvResultWriter() = default;
    bool open(const QString& fileName, const QString& valueName, int valueSize);
    bool write(double time, const KvValueAccessor* coordinates, const KvValueAccessor* values, int numNodes);
    bool close();
    QString errorString() const { return _file.errorString(); }

private:
    QFile _file;
    QTextStream _stream;
};
