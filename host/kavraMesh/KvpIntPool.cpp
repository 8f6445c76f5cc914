/*
 * Hands out zeroed int runs from the last block, opening a new block when a run does not fit, so
 * runs already handed out never move.
 */
#include "KvpIntPool.h"

#include <algorithm>

int* KvpIntPool::take(int n)
{
    n = std::max(n, 0);
    if (_blocks.empty() || _used + n > _blockSizes.back()) {
        // A run longer than 65536 ints gets a block of exactly its own size.
        const int size = std::max(blockSize, n);
        _blocks.emplace_back(new int[size_t(size)]);
        _blockSizes.push_back(size);
        _used = 0;
    }
    int* p = _blocks.back().get() + _used;
    std::fill(p, p + n, 0);
    _used += n;
    return p;
}

void KvpIntPool::giveBack(int n)
{
    _used -= std::min(std::max(n, 0), _used);
}

void KvpIntPool::clear()
{
    _blocks.clear();
    _blockSizes.clear();
    _used = 0;
}

quint64 KvpIntPool::memory() const
{
    quint64 ints = 0;
    for (int size : _blockSizes)
        ints += quint64(size);
    return ints * sizeof(int);
}
