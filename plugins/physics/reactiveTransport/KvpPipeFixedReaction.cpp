/*
 * A fixed reaction rate along pipes. It adds the rate "R" as property 6 to the pipe base's
 * metadata, checks it before the base checks, widens the inflow bounds by it, and adds the fixed
 * source to the right-hand side through ReactionRates; the stiffness matrix is never touched.
 */
#include "KvpPipeFixedReaction.h"

#include "PhysicsMetaData.h"
#include "ReactionRates.h"

using namespace PhysicsMetaData;

namespace {
const int RateProperty = 6;
}

KvpPipeFixedReaction::KvpPipeFixedReaction(KvSimulationData* simulationData, const QString& name,
                                           const QString& label, const KvLogCategory& logger)
    : KvpChemicalPipe(simulationData, name, label, logger)
{
}

KvpPipeFixedReaction::KvpPipeFixedReaction(const KvpPipeFixedReaction& other) : KvpChemicalPipe(other) {}

KvpPipeFixedReaction::~KvpPipeFixedReaction() = default;

const char* KvpPipeFixedReaction::pluginType() const
{
    return "pipeFixedReaction";
}

const QMap<QString, QVariant>* KvpPipeFixedReaction::physicsMetaDataMap() const
{
    // Built once, on the first call, from the base metadata with the rate property appended.
    static const Map map = [this] {
        Map m = *KvpChemicalPipe::physicsMetaDataMap();
        extend(m, "properties", P::ValueList{ReactionRates::property(RateProperty, "R", tr("Reaction rate"), "mol/(m3.s)")});
        return m;
    }();
    return &map;
}

bool KvpPipeFixedReaction::checkLoadedData()
{
    // The rate is checked first; the base checks run only when it passes.
    return ReactionRates::checkProperty(*this, RateProperty, "reaction rate") && KvpChemicalPipe::checkLoadedData();
}

void KvpPipeFixedReaction::reactionBounds(double& low, double& high) const
{
    ReactionRates::widenByFixedRate(*this, RateProperty, low, high);
}

bool KvpPipeFixedReaction::reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point,
                                        const arma::vec& N, const arma::vec&, double weight, arma::vec& rhs,
                                        arma::mat&, bool fillRhs, bool)
{
    // Only the right-hand side is filled, since a fixed rate does not depend on the concentration.
    if (fillRhs)
        ReactionRates::addFixedSource(*this, RateProperty, element, naturalCoords, point, N, weight, rhs);
    return true;
}
