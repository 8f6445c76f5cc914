#pragma once

#include "KvpFemPhysicsCommon.h"

// Building and extending physics metadata maps: lists are stored as QVariants of their
// registered metatypes; a derived class copies its base map, then replaces or extends entries.
namespace PhysicsMetaData {

typedef QMap<QString, QVariant> Map;
typedef KvpFemPhysicsCommon P;

inline QVariant wrap(const P::IntList& list)
{
    return QVariant(P::intListMetaTypeId(), &list);
}

inline QVariant wrap(const P::AttributeList& list)
{
    return QVariant(P::attributeListMetaTypeId(), &list);
}

inline QVariant wrap(const P::ValueList& list)
{
    return QVariant(P::valueListMetaTypeId(), &list);
}

inline QVariant wrap(const P::BcList& list)
{
    return QVariant(P::bcListMetaTypeId(), &list);
}

inline QVariant wrap(const P::Value& value)
{
    return QVariant(P::valueMetaTypeId(), &value);
}

// The list stored under key; empty when the entry is absent.
template <class List>
List listOf(const Map& map, const QString& key)
{
    return map.value(key).template value<List>();
}

// Appends records to the list stored under key (creating it when absent).
template <class List>
void extend(Map& map, const QString& key, const List& records)
{
    List list = listOf<List>(map, key);
    list.append(records);
    map.insert(key, wrap(list));
}

} // namespace PhysicsMetaData
