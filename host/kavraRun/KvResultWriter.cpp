#include "KvResultWriter.h"

#include "KvValueAccessor.h"

namespace {
QString number(double value)
{
    return QString::number(value, 'g', 12);
}
}

void KvResultWriter::addValues(const QString& name, const KvValueAccessor* values)
{
    _columns.append({name, values});
}

bool KvResultWriter::open(const QString& fileName)
{
    _file.setFileName(fileName);
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    _stream.setDevice(&_file);
    _stream << "time,node,x,y,z";
    for (const Column& column : _columns) {
        const int size = column.values->valueSize();
        for (int k = 0; k < size; ++k)
            _stream << ',' << (size == 1 ? column.name : column.name + QString::number(k + 1));
    }
    _stream << '\n';
    return true;
}

bool KvResultWriter::write(double time, const KvValueAccessor* coordinates, int numNodes)
{
    const int dim = coordinates->valueSize();
    for (int node = 0; node < numNodes; ++node) {
        const double* x = coordinates->value(node);
        _stream << number(time) << ',' << node + 1;
        for (int k = 0; k < 3; ++k)
            _stream << ',' << number(k < dim ? x[k] : 0.0);
        for (const Column& column : _columns) {
            const double* v = column.values->value(node);
            for (int k = 0; k < column.values->valueSize(); ++k)
                _stream << ',' << number(v[k]);
        }
        _stream << '\n';
    }
    return _stream.status() == QTextStream::Ok;
}

bool KvResultWriter::close()
{
    _stream.flush();
    const bool ok = _stream.status() == QTextStream::Ok && _file.error() == QFileDevice::NoError;
    _file.close();
    return ok && _file.error() == QFileDevice::NoError;
}
