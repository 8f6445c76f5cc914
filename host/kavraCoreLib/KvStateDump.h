#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// A saved state: named items of values, grouped by the object that saved them.
class KvStateDump
{
public:
    void setItem(const QString& group, const QString& key, const QVariant& value) { _items[group][key] = value; }
    QVariant item(const QString& group, const QString& key) const { return _items.value(group).value(key); }
    QMap<QString, QVariant> group(const QString& group) const { return _items.value(group); }

private:
    QMap<QString, QMap<QString, QVariant>> _items;
};
