#pragma once

#include "GeochemConstants.h"

#include "KvElement.h"
#include "KvValueAccessor.h"

#include <armadillo>

class KvCellAccessor;
class KvpReactiveTransport;

// The coupling of the node chemistry back into the transport: the reaction source at an
// integration point, the concentrations handed back after a solve and the mineral mass.
namespace Geochem {

// The element nodes that carry values: all of them when iso-parametric, else the vertices.
int elementNodeCount(const KvpReactiveTransport& physics, const KvElement* element);

// values(k) = elementValues(index + k stride) for the count nodes of an element.
void gatherComponent(const arma::vec& elementValues, int stride, int index, int count, arma::vec& values);
// rhs(index + k stride) += values(k) for the count nodes of an element.
void scatterComponent(arma::vec& rhs, int stride, int index, int count, const arma::vec& values);

// The source of species s at a point: rhs(a n + s) += N_a w sum_b N_b r_s(b), the nodal
// rates r of node attribute 0 interpolated and integrated against the shape functions. Adds
// nothing without node attribute 0 or when it does not hold one rate per species.
template <class Model>
void addReactionSource(const Model& model, const KvElement* element, const arma::vec& N, double weight,
                       arma::vec& rhs)
{
    const KvValueAccessor* rates = model.nodeAttrAc(IonSol);
    const int n = model.numSpecies();
    if (!rates || rates->valueSize() != n)
        return;
    arma::vec nodal, species;
    model.fillElementNodeValues(rates, element, nodal, elementNodeCount(model, element));
    for (int s = 0; s < n; ++s) {
        model.getReactionValues(element, nodal, species, s);
        arma::vec contribution = N * (arma::dot(N, species) * weight);
        model.FillElementalReaction(element, rhs, contribution, s);
    }
}

// Node attribute 1 of every node takes the node's values of "C" (when both hold as many).
void copyConcentrations(const KvpReactiveTransport& physics);

// The mass of the "Mineral" components at the integration points of the active cells of 4, 8
// and 3 nodes, into integration-point attribute "Mm": h w |J| F_c sum_k N_k M_k,c with the
// molar-mass factor F_c 100, and 184.4 for the last two components.
void fillMineralMass(const KvpReactiveTransport& physics);

// The volume of each node (m3): the integral of its shape function over the active cells,
// times the thickness "h" in 2-D; a source of s mol/m3 at every node adds s times this.
arma::vec nodeVolumes(const KvpReactiveTransport& physics);

// A property at a point as a vector: one value for a scalar, all values of a vector, else
// empty.
arma::vec solutionParameters(const KvCellAccessor* accessor, const KvElement* element, const arma::vec* xi, int point);
// A matrix property at a point as two columns, each holding half of its values; else empty.
arma::mat equilibriumParameters(const KvCellAccessor* accessor, const KvElement* element, const arma::vec* xi,
                                int point);

} // namespace Geochem
