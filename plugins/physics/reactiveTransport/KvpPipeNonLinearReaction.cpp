#include "KvpPipeNonLinearReaction.h"

#include "KvCellAccessor.h"
#include "KvElement.h"
#include "PhysicsMetaData.h"
#include "ReactionRates.h"

#include <cmath>

using namespace PhysicsMetaData;

namespace {
enum PropertyId { DispersionProperty = 0, ThresholdProperty = 6, DissolutionProperty = 7, EquilibriumProperty = 8,
                  RegimeProperty = 9 };
const double pi = 3.141592653589793;
}

KvpPipeNonLinearReaction::KvpPipeNonLinearReaction(KvSimulationData* simulationData, const QString& name,
                                                   const QString& label, const KvLogCategory& logger)
    : KvpChemicalPipe(simulationData, name, label, logger)
{
}

KvpPipeNonLinearReaction::KvpPipeNonLinearReaction(const KvpPipeNonLinearReaction& other) : KvpChemicalPipe(other) {}

KvpPipeNonLinearReaction::~KvpPipeNonLinearReaction() = default;

const char* KvpPipeNonLinearReaction::pluginType() const
{
    return "pipeNonLinearReaction";
}

const QMap<QString, QVariant>* KvpPipeNonLinearReaction::physicsMetaDataMap() const
{
    static const Map map = [this] {
        Map m = *KvpChemicalPipe::physicsMetaDataMap();
        extend(m, "properties",
               P::ValueList{ReactionRates::property(ThresholdProperty, "Cs", tr("Threshold concentration"), "mol/m3"),
                            ReactionRates::property(DissolutionProperty, "Ko", tr("Dissolution rate"), "mol/(m2.s)"),
                            ReactionRates::property(EquilibriumProperty, "Ceq", tr("Equilibrium concentration"), "mol/m3"),
                            ReactionRates::property(RegimeProperty, "m", tr("Flux-rate regime coefficient"), " ")});
        return m;
    }();
    return &map;
}

bool KvpPipeNonLinearReaction::checkLoadedData()
{
    return ReactionRates::checkProperty(*this, ThresholdProperty, "Cs")
           && ReactionRates::checkProperty(*this, DissolutionProperty, "Ko")
           && ReactionRates::checkProperty(*this, EquilibriumProperty, "Ceq")
           && ReactionRates::checkProperty(*this, RegimeProperty, "m coefficient") && KvpChemicalPipe::checkLoadedData();
}

bool KvpPipeNonLinearReaction::reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point,
                                            const arma::vec& N, const arma::vec& nodeValues, double weight,
                                            arma::vec& rhs, arma::mat&, bool fillRhs, bool)
{
    if (!fillRhs)
        return true;
    if (numSpecies() != 1) {
        logger().log(KvLogCategory::Failure, tr("%1: Not supported non-linear reaction for multispecies").arg(pluginName()));
        return false;
    }
    const double d = pipeDiameterAt(element, point, naturalCoords);
    arma::mat D;
    fillMatrixFromPropertyAc(propertyAc(DispersionProperty), element, nullptr, -1, D);
    const double Cs = propertyAc(ThresholdProperty)->scalarValueAt(element, naturalCoords, point);
    const double Ko = propertyAc(DissolutionProperty)->scalarValueAt(element, naturalCoords, point);
    const double Ceq = propertyAc(EquilibriumProperty)->scalarValueAt(element, naturalCoords, point);

    const double f = std::pow(1.0 - Ko * d / (6.0 * D(0, 0) * Ceq), -1.0);
    const double c = arma::dot(N, nodeValues);
    const double u = 1.0 - c / Ceq;
    const double rate = Cs > c ? u * f * Ko : std::pow(u, 4.0) * std::pow(1.0 - Cs / Ceq, -3.0) * f * Ko;
    rhs += (rate * pi * d * weight / crossSection(d)) * N;
    return true;
}
