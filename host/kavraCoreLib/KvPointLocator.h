#pragma once

#include <armadillo>

class KvCell;
class KvShape;
class KvSimulationData;
class KvValueAccessor;

// Finds where a natural point of a cell lies, for values given as functions of position and
// time: the interpolated position of the point (for an interface, on its mid-plane), or the
// mean of the cell's nodes without one.
class KvPointLocator
{
public:
    KvPointLocator(const KvValueAccessor* coords, const KvSimulationData* simulationData);

    int dimension() const;
    double time() const;
    arma::vec position(const KvCell* cell, const arma::vec* xi) const;
    arma::vec nodePosition(int node) const;

private:
    arma::vec midPlanePosition(const KvCell* cell, const KvShape& shape, const arma::vec& xi) const;

    const KvValueAccessor* _coords;
    const KvSimulationData* _simulationData;
};
