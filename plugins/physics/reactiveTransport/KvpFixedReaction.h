#pragma once

#include "KvpReactiveTransport.h"

// A prescribed zero-order source: s_k = R for every species, or R_k with "multiReaction"
// ("R", property 5, in mol/(m3.s)); rhs(a n + k) += W R_k N_a.
class KvpFixedReaction : public KvpReactiveTransport
{
public:
    KvpFixedReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                     const KvLogCategory& logger);
    KvpFixedReaction(const KvpFixedReaction& other);
    ~KvpFixedReaction() override;

    const char* pluginType() const override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

protected:
    void reactionBounds(double& low, double& high) const override;
    bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point, const arma::vec& N,
                      const arma::vec& nodeValues, double weight, arma::vec& rhs, arma::mat& matrix, bool fillRhs,
                      bool fillMatrix) override;
};
