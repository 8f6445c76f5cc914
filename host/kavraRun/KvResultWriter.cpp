/*
 * Turns per-node values into CSV text buffered in _rows and hands that text to a KvResultFile in
 * pieces. Columns must be registered with addValues before open(), because open() writes the
 * header from them. write() then adds one row per node, flushing whenever the buffer reaches
 * pieceSize and once more at the end.
 */
#include "KvResultWriter.h"

#include "KvValueAccessor.h"

namespace {
// Rows are handed to the file in pieces of about this size.
const int pieceSize = 1 << 16;

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 12);
}
}

void KvResultWriter::addValues(const QString& name, const KvValueAccessor* values)
{
    _columns.append({name, values});
}

bool KvResultWriter::open(const QString& target)
{
    _file.reset(new KvResultFile(target));
    if (!_file->create())
        return false;
    QByteArray header("time,node,x,y,z");
    for (const Column& column : _columns) {
        const int size = column.values->valueSize();
        for (int k = 0; k < size; ++k)
            header += ',' + (size == 1 ? column.name : column.name + QString::number(k + 1)).toUtf8();
    }
    return _file->append(header + '\n');
}

void KvResultWriter::addRow(double time, const KvValueAccessor* coordinates, int node)
{
    const int dim = coordinates->valueSize();
    const double* x = coordinates->value(node);
    _rows += number(time) + ',' + QByteArray::number(node + 1);
    for (int k = 0; k < 3; ++k)
        _rows += ',' + number(k < dim ? x[k] : 0.0);
    for (const Column& column : _columns) {
        const double* v = column.values->value(node);
        for (int k = 0; k < column.values->valueSize(); ++k)
            _rows += ',' + number(v[k]);
    }
    _rows += '\n';
}

bool KvResultWriter::write(double time, const KvValueAccessor* coordinates, int numNodes)
{
    for (int node = 0; node < numNodes; ++node) {
        addRow(time, coordinates, node);
        if (_rows.size() >= pieceSize && !flush())
            return false;
    }
    return flush();
}

bool KvResultWriter::flush()
{
    const bool written = _file->append(_rows);
    // The buffer is cleared even when the append failed, so a retry does not write the same rows
    // twice.
    _rows.clear();
    return written;
}

bool KvResultWriter::commit()
{
    return _file->commit();
}
