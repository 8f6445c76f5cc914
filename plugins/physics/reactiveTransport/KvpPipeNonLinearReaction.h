#pragma once

#include "KvpChemicalPipe.h"

// Dissolution of the pipe wall into the one species: a wall flux (mol/(m2.s)) in two regimes,
// with u = 1 - c / Ceq and the correction f = (1 - Ko d / (6 D0 Ceq))^-1 for the transport
// between wall and bulk:
//
//   rate = u f Ko                          c < Cs
//   rate = u^4 (1 - Cs / Ceq)^-3 f Ko      c >= Cs (also when c exceeds Ceq)
//
// Cs, Ko, Ceq ("Cs", "Ko", "Ceq", properties 6 to 8), D0 the first entry of "D" for the cell,
// d the pipe diameter. "m" (property 9) is required and checked but not used. The flux through
// the wall, rate pi d per unit pipe length, is the source 4 rate / d per unit volume:
// rhs(a) += rate pi d (W / A) N_a. The data must keep f finite and positive: D0 > 0, Ceq > 0,
// 0 < Cs <= Ceq and Ko d < 6 D0 Ceq wherever the rate is taken.
class KvpPipeNonLinearReaction : public KvpChemicalPipe
{
public:
    KvpPipeNonLinearReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                             const KvLogCategory& logger);
    KvpPipeNonLinearReaction(const KvpPipeNonLinearReaction& other);
    ~KvpPipeNonLinearReaction() override;

    const char* pluginType() const override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

protected:
    // With Ko >= 0 the wall source takes no solute, and it vanishes at c = Ceq: nothing falls
    // below the inputs, and where the inputs stay at or below one Ceq for all pipes nothing
    // rises above it. Several values of Ceq, or inputs above it, bound nothing above.
    void reactionBounds(double& low, double& high) const override;
    bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point, const arma::vec& N,
                      const arma::vec& nodeValues, double weight, arma::vec& rhs, arma::mat& matrix, bool fillRhs,
                      bool fillMatrix) override;

private:
    // The wall data at an integration point (xi null, point -1: the cell as a whole).
    struct WallData
    {
        double D0, d, Cs, Ko, Ceq;
    };
    WallData wallDataAt(const KvElement* element, const arma::vec* xi, int point) const;
    // Refuses wall data that leave f undefined, negative or zero, naming the cell's material.
    bool checkWallData() const;
};
