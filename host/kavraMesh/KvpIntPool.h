#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// Storage for many small int arrays that never move once handed out (cells keep pointers into
// it); all of it is freed at once.
class KvpIntPool
{
public:
    // n ints at zero.
    int* take(int n);
    // Returns the last n ints taken, for reuse by the next take.
    void giveBack(int n);
    void clear();
    quint64 memory() const;

private:
    static constexpr int blockSize = 1 << 16;
    std::vector<std::unique_ptr<int[]>> _blocks;
    std::vector<int> _blockSizes;
    int _used = 0;  // ints taken from the last block
};
