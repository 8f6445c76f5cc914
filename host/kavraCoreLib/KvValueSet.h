#pragma once

#include "KvValueInfo.h"

#include <vector>

// Values of one kind for a number of items (nodes, ghost nodes), valueSize() doubles each.
class KvValueSet
{
public:
    KvValueSet(const KvValueInfo& info, int count);

    const KvValueInfo& info() const { return _info; }
    KvValueInfo* infoPointer() { return &_info; }
    int size() const { return _count; }
    int valueSize() const { return _info.valueSize(); }
    const double* value(int index) const { return _data.data() + size_t(index) * size_t(valueSize()); }
    double* value(int index) { return _data.data() + size_t(index) * size_t(valueSize()); }
    // Adds n items of zero values; false when n is negative.
    bool addValues(int n);
    // Puts n items of zero values at item position at (at most size()), moving the later items
    // up; false when n is negative.
    bool insertValues(int at, int n);
    // Resizes to n items, keeping the first ones; false when n is negative.
    bool resize(int n);
    void fill(const double* values);

private:
    KvValueInfo _info;
    int _count;
    std::vector<double> _data;
};
