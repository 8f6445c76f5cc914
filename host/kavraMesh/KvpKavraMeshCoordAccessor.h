#pragma once

#include "KvValueAccessorBase.h"

class KvpMeshData;
class KvValueSet;

// Reads and writes the node coordinates that a node data keeps, converting between the unit they
// are stored in and the accessor's unit. With ghosts true it serves the ghost nodes: index g is
// ghost node g. Otherwise the regular nodes 0 .. n - 1, then the ghost nodes from index n. An
// index with bit 31 set is always the ghost node of its low bits. An index outside gives null
// and false.
class KvpKavraMeshCoordAccessor : public KvValueAccessorBase
{
public:
    // Takes over the converter (null: no conversion).
    KvpKavraMeshCoordAccessor(const KvpMeshData& data, bool ghosts, const KvLogCategory& logger,
                              UnitConverter* converter, QString unitName);

    // A new accessor over regular then ghost nodes in the given unit, owned by the caller; null
    // when the stored unit cannot be converted into it (with a message on the logger).
    static KvpKavraMeshCoordAccessor* create(const KvpMeshData& data, const Unit& unit, const KvLogCategory& logger);

    int size() const override;
    const double* valueAt(int index, const arma::Col<double>* point = nullptr) const override;
    bool setValue(int index, const double* values) override;

private:
    // The stored coordinates of an index, or null.
    double* stored(int index) const;
    int numRegular() const;

    const KvpMeshData& _data;
    bool _ghosts;
};
