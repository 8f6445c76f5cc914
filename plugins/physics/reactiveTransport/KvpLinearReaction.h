#pragma once

#include "KvMatrix.h"
#include "KvpReactiveTransport.h"

// First-order reactions among the species: s_i = sum_j M(i, j) c_j with the matrix M in 1/s
// ("reactionMatrix", attribute 4). Linear in the concentrations, the source enters the
// stiffness: matrix(k n + i, l n + j) -= M(i, j) W N_k N_l.
class KvpLinearReaction : public KvpReactiveTransport
{
public:
    KvpLinearReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                      const KvLogCategory& logger);
    KvpLinearReaction(const KvpLinearReaction& other);
    ~KvpLinearReaction() override;

    const char* pluginType() const override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

protected:
    // Decay alone (a diagonal M <= 0) lets the concentrations fall towards 0; transfer between
    // species (M(i, j) >= 0 off the diagonal) keeps them from falling below 0 when they start
    // there, and bounds nothing above. Growth or a negative transfer bounds nothing.
    void reactionBounds(double& low, double& high) const override;
    bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point, const arma::vec& N,
                      const arma::vec& nodeValues, double weight, arma::vec& rhs, arma::mat& matrix, bool fillRhs,
                      bool fillMatrix) override;

private:
    // Attribute 4 as a KvMatrix, without a copy when it holds one; an empty matrix when it
    // holds none.
    const KvMatrix& reactionMatrix() const;

    mutable KvMatrix _converted;
    const KvMatrix* _rates = nullptr;  // the matrix, found at the first element (not copied)
};
