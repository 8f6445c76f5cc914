#pragma once

#include "KvHElement.h"
#include "KvpCellMeshData.h"

// The base of the hierarchical elements of order set k: its orders are pair k of the model's
// table of order sets, so every element of one set follows that pair.
template <int k>
class KvpHElementBase : public KvHElement
{
public:
    int hP() const override { return KvpCellMeshData::_hTable[k].first; }
    int hQ() const override { return KvpCellMeshData::_hTable[k].second; }
};
