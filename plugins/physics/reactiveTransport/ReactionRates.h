#pragma once

#include "KvpFemPhysicsCommon.h"

#include <armadillo>

class KvpReactiveTransport;

// Helpers of the closed-form reactions: their rate properties and the fixed rate.
namespace ReactionRates {

// The attribute "multiReaction" (one rate value per species) and the metadata record of a
// rate property: one value for all species or one per species (a vector, then a scalar),
// required.
const int MultiReactionAttribute = 4;
KvpFemPhysicsCommon::Value property(int id, const QString& name, const QString& description, const QString& unit);

// A rate property must hold one value per species when there are several species and
// "multiReaction" is set, else one scalar. Otherwise logs "%1: Invalid <label> property. ..."
// on level 4 and returns false.
bool checkProperty(const KvpReactiveTransport& physics, int id, const QString& label);

// Adds the fixed rate R of property id as the source of every species:
// rhs(a n + k) += weight R_k N_a, with R_k = R unless "multiReaction" gives one per species.
void addFixedSource(const KvpReactiveTransport& physics, int id, const KvElement* element, const arma::vec* xi,
                    int point, const arma::vec& N, double weight, arma::vec& rhs);

// A fixed rate that adds solute somewhere bounds nothing above, one that takes it nothing below;
// a rate given as a function bounds nothing.
void widenByFixedRate(const KvpReactiveTransport& physics, int id, double& low, double& high);

} // namespace ReactionRates
