#pragma once

#include <QString>
#include <QStringList>

// A property set of a cell mesh: a table of size() rows (materials) that a cell selects one of
// through its property index for the set. It names the properties it holds.
class KvPropertySet
{
public:
    KvPropertySet(const QString& name, int size, const QStringList& propertyNames = {})
        : _name(name), _size(size), _propertyNames(propertyNames)
    {
    }

    const QString& name() const { return _name; }
    int size() const { return _size; }
    const QStringList& propertyNames() const { return _propertyNames; }
    bool holds(const QString& property) const { return _propertyNames.contains(property); }
    void setPropertyNames(const QStringList& names) { _propertyNames = names; }

private:
    QString _name;
    int _size;
    QStringList _propertyNames;
};
