#include "KvValueSet.h"

KvValueSet::KvValueSet(const KvValueInfo& info, int count)
    : _info(info), _count(count < 0 ? 0 : count), _data(size_t(_count) * size_t(info.valueSize()), 0.0)
{
}

bool KvValueSet::addValues(int n)
{
    return n >= 0 && resize(_count + n);
}

bool KvValueSet::resize(int n)
{
    if (n < 0)
        return false;
    _count = n;
    _data.resize(size_t(n) * size_t(valueSize()), 0.0);
    return true;
}

void KvValueSet::fill(const double* values)
{
    for (int i = 0; i < _count; ++i)
        std::copy(values, values + valueSize(), value(i));
}
