#pragma once

#include "KvResultFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class KvValueAccessor;

// Writes node results as CSV: one row per node and output time, with its coordinates:
// time,node,x,y,z,<value columns>. Nodes are numbered from 1, as in the model. Each node value
// gives one column named after it, or name1, name2, ... when it has several components. The
// rows go to the run's own partial file (KvResultFile), which commit() moves over the target.
class KvResultWriter
{
public:
    KvResultWriter() = default;
    // Values to write after those given before; call before open.
    void addValues(const QString& name, const KvValueAccessor* values);
    // Creates the partial file beside target and writes the header.
    bool open(const QString& target);
    // Writes the rows of one time; they are in the file when it returns.
    bool write(double time, const KvValueAccessor* coordinates, int numNodes);
    bool commit();
    QString partialName() const { return _file ? _file->partialName() : QString(); }
    QString errorString() const { return _file ? _file->error() : QString(); }

private:
    struct Column
    {
        QString name;
        const KvValueAccessor* values;
    };
    void addRow(double time, const KvValueAccessor* coordinates, int node);
    bool flush();

    QList<Column> _columns;
    std::unique_ptr<KvResultFile> _file;
    QByteArray _rows;
};
