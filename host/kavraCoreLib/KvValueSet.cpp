/*
 * Stores a value set as one flat vector, with item i starting at i * valueSize(). All growth pads
 * with zeros.
 */
#include "KvValueSet.h"

#include <algorithm>

// A negative count is treated as zero.
KvValueSet::KvValueSet(const KvValueInfo& info, int count)
    : _info(info), _count(count < 0 ? 0 : count), _data(size_t(_count) * size_t(info.valueSize()), 0.0)
{
}

bool KvValueSet::addValues(int n)
{
    return n >= 0 && resize(_count + n);
}

bool KvValueSet::insertValues(int at, int n)
{
    const int old = _count;
    if (!addValues(n))
        return false;
    const size_t w = size_t(valueSize());
    // at is clamped to 0..old. With 3 items of width 2, inserting 2 at position 1 grows the set to
    // 10 doubles. Doubles 2..5 move to 6..9, and 2..5 are zeroed.
    const auto from = _data.begin() + std::ptrdiff_t(size_t(std::clamp(at, 0, old)) * w);
    std::copy_backward(from, _data.begin() + std::ptrdiff_t(size_t(old) * w), _data.end());
    std::fill(from, from + std::ptrdiff_t(size_t(n) * w), 0.0);
    return true;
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
