#pragma once

// Bit 31 of an int marks: the active flag in a cell's id word (the id in bits 0 to 30), a ghost
// node in a node index (the ghost index in bits 0 to 30).
constexpr unsigned kvpMarkBit = 0x80000000u;
constexpr unsigned kvpIndexBits = 0x7fffffffu;

// The low 31 bits.
inline int kvpUnmarked(int word)
{
    return int(unsigned(word) & kvpIndexBits);
}

inline bool kvpIsMarked(int word)
{
    return (unsigned(word) & kvpMarkBit) != 0;
}

// The low 31 bits of index with bit 31 set or cleared.
inline int kvpMarked(int index, bool mark)
{
    return int((unsigned(index) & kvpIndexBits) | (mark ? kvpMarkBit : 0u));
}
