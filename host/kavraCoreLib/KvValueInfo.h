#pragma once

#include <QString>

// Describes the values of a value set: a scalar, a vector of rows values or a rows x cols
// matrix per item, in a unit.
class KvValueInfo
{
public:
    enum Kind
    {
        Scalar = 0,
        Vector = 1,
        Matrix = 2
    };

    KvValueInfo() = default;
    KvValueInfo(const QString& name, Kind kind, int rows, int cols, const QString& unit);
    static KvValueInfo scalar(const QString& name, const QString& unit = QString());
    static KvValueInfo vector(const QString& name, int size, const QString& unit = QString());
    static KvValueInfo matrix(const QString& name, int rows, int cols, const QString& unit = QString());

    const QString& name() const { return _name; }
    Kind kind() const { return _kind; }
    bool isScalar() const { return _kind == Scalar; }
    // A scalar has one row and one column, a vector one column.
    int rows() const { return _rows; }
    int cols() const { return _cols; }
    int valueSize() const { return _rows * _cols; }
    const QString& unit() const { return _unit; }

private:
    QString _name;
    Kind _kind = Scalar;
    int _rows = 1;
    int _cols = 1;
    QString _unit;
};
