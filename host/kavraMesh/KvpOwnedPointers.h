#pragma once

#include <QtAlgorithms>

#include <type_traits>

// A deep copy of a container (QList, QMap) of owned pointers.
template <class Container>
Container kvpCloned(const Container& items)
{
    using Item = std::remove_pointer_t<std::decay_t<decltype(*items.begin())>>;
    Container copy = items;
    for (auto& item : copy)
        item = new Item(*item);
    return copy;
}

// Deletes the pointers of a container and empties it.
template <class Container>
void kvpDeleteAll(Container& items)
{
    qDeleteAll(items);
    items.clear();
}
