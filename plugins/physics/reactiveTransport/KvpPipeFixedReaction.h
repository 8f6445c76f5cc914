#pragma once

#include "KvpChemicalPipe.h"

// A prescribed zero-order source along pipes: s = R ("R", property 6, in mol/(m3.s)) per unit
// volume of the pipe, rhs(a) += W R N_a with W = w |J| A.
class KvpPipeFixedReaction : public KvpChemicalPipe
{
public:
    KvpPipeFixedReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                         const KvLogCategory& logger);
    KvpPipeFixedReaction(const KvpPipeFixedReaction& other);
    ~KvpPipeFixedReaction() override;

    const char* pluginType() const override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

protected:
    void reactionBounds(double& low, double& high) const override;
    bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point, const arma::vec& N,
                      const arma::vec& nodeValues, double weight, arma::vec& rhs, arma::mat& matrix, bool fillRhs,
                      bool fillMatrix) override;
};
