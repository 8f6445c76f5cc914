#pragma once

#include <armadillo>

// The interleaved layout of element arrays: the degree of freedom of species k at element node
// a has index a * n + k, n the number of species.
namespace SpeciesLayout {

inline arma::uword index(int node, int species, int numSpecies)
{
    return arma::uword(node * numSpecies + species);
}

} // namespace SpeciesLayout
