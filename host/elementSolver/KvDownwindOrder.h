#pragma once

#include <vector>

// An order of the unknowns of a compressed-column matrix that puts each unknown after those
// upstream of it: j is upstream of i where a_ij is markedly below a_ji, as advection makes
// the coupling of a node to its upstream neighbour the stronger one. Incomplete factorisations
// in this order take in most of the advection. Unknowns without such couplings (a symmetric
// matrix) keep their order; where the couplings go round in a circle, the smallest unknown
// left goes next.
class KvDownwindOrder
{
public:
    KvDownwindOrder(int n, const int* columnStarts, const int* rows, const double* values);

    // The unknowns in their new order.
    const std::vector<int>& unknowns() const { return _unknowns; }

private:
    std::vector<int> _unknowns;
};
