/*
 * Adds a reaction source with a prescribed rate to transport. The rate property "R" is declared in
 * the metadata, checked on load, used to widen the reaction bounds and, through ReactionRates,
 * added to the right-hand side at each integration point.
 */
#include "KvpFixedReaction.h"

#include "PhysicsMetaData.h"
#include "ReactionRates.h"

using namespace PhysicsMetaData;

namespace {
const int RateProperty = 5;
}

KvpFixedReaction::KvpFixedReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                                   const KvLogCategory& logger)
    : KvpReactiveTransport(simulationData, name, label, logger)
{
}

KvpFixedReaction::KvpFixedReaction(const KvpFixedReaction& other) : KvpReactiveTransport(other) {}

KvpFixedReaction::~KvpFixedReaction() = default;

const char* KvpFixedReaction::pluginType() const
{
    return "fixed";
}

const QMap<QString, QVariant>* KvpFixedReaction::physicsMetaDataMap() const
{
    // Built once, on the first call, from the base map, and shared by every instance.
    static const Map map = [this] {
        Map m = *KvpReactiveTransport::physicsMetaDataMap();
        extend(m, "attributes", P::AttributeList{P::Attribute(ReactionRates::MultiReactionAttribute, "multiReaction", 1, false)});
        extend(m, "properties", P::ValueList{ReactionRates::property(RateProperty, "R", tr("Reaction rate"), "mol/(m3.s)")});
        return m;
    }();
    return &map;
}

bool KvpFixedReaction::checkLoadedData()
{
    // The rate property is checked before the base data.
    return ReactionRates::checkProperty(*this, RateProperty, "reaction rate") && KvpReactiveTransport::checkLoadedData();
}

void KvpFixedReaction::reactionBounds(double& low, double& high) const
{
    ReactionRates::widenByFixedRate(*this, RateProperty, low, high);
}

bool KvpFixedReaction::reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point,
                                    const arma::vec& N, const arma::vec&, double weight, arma::vec& rhs, arma::mat&,
                                    bool fillRhs, bool)
{
    // Only the right-hand side receives the source; the matrix and nodal values are ignored.
    if (fillRhs)
        ReactionRates::addFixedSource(*this, RateProperty, element, naturalCoords, point, N, weight, rhs);
    return true;
}
