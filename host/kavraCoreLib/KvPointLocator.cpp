/*
 * Computes coordinates of mesh nodes and of natural points inside cells from a coordinate
 * accessor, plus the current simulation time. The dimension is the accessor's value size. position
 * interpolates node positions with the cell type's shape functions, uses a mid-plane sum for
 * interface cells, and falls back to the mean of the cell's nodes when no natural point or no
 * shape is given.
 */
#include "KvPointLocator.h"

#include "KvCell.h"
#include "KvShape.h"
#include "KvSimulationData.h"
#include "KvValueAccessor.h"

KvPointLocator::KvPointLocator(const KvValueAccessor* coords, const KvSimulationData* simulationData)
    : _coords(coords), _simulationData(simulationData)
{
}

int KvPointLocator::dimension() const
{
    return _coords->valueSize();
}

double KvPointLocator::time() const
{
    return _simulationData ? _simulationData->currentTime() : 0.0;
}

arma::vec KvPointLocator::nodePosition(int node) const
{
    const double* x = _coords->value(node);
    // Builds a vector of dimension() values read from the node's coordinate pointer.
    return arma::vec(x, arma::uword(dimension()));
}

arma::vec KvPointLocator::position(const KvCell* cell, const arma::vec* xi) const
{
    const KvShape* shape = KvShape::forType(cell->type());
    arma::vec x(arma::uword(dimension()), arma::fill::zeros);
    if (xi && shape && !cell->geometry().isInterface()) {
        arma::vec N;
        shape->values(*xi, N);
        // Takes shape function i to belong to the cell's node i, so node order must match the
        // shape's function order.
        for (arma::uword i = 0; i < N.n_elem; ++i)
            x += N(i) * nodePosition(cell->node(int(i)));
        return x;
    }
    if (xi && shape)
        return midPlanePosition(cell, *shape, *xi);
    for (int i = 0; i < cell->numNodes(); ++i)
        x += nodePosition(cell->node(i));
    // Example: a triangle with nodes at (0, 0), (3, 0) and (0, 3) gives the mean (1, 1).
    return x / double(cell->numNodes());
}

arma::vec KvPointLocator::midPlanePosition(const KvCell* cell, const KvShape& shape, const arma::vec& xi) const
{
    // A mid-plane node lies halfway between the two facing vertices that share its natural
    // coordinates: each vertex takes half the function of its mid-plane node.
    const KvCellGeometry g = cell->geometry();
    arma::vec N, Nv;
    shape.values(xi, N);
    arma::vec x(arma::uword(dimension()), arma::fill::zeros);
    for (int v = 0; v < g.numVertices(); ++v) {
        shape.values(g.nodeNaturalCoordinates(v), Nv);
        x += 0.5 * arma::dot(Nv, N) * nodePosition(cell->node(v));
    }
    return x;
}
