/*
 * Single-species dissolution at pipe walls. It adds four scalar properties (Cs, Ko, Ceq, m) and
 * checks them, then checks every integration point of every supported element against the wall law
 * before any assembly. reactionRate interpolates the concentration, evaluates a rate that has one
 * form below the threshold Cs and another at or above it, and adds that rate to the right-hand
 * side scaled from wall area to pipe volume. reactionBounds caps the concentration at Ceq when Ceq
 * is one value everywhere.
 */
#include "KvpPipeNonLinearReaction.h"

#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvIntegrationRule.h"
#include "InflowBounds.h"
#include "PhysicsMetaData.h"
#include "ReactionRates.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
           && ReactionRates::checkProperty(*this, RegimeProperty, "m coefficient") && KvpChemicalPipe::checkLoadedData()
           && checkWallData();
}

KvpPipeNonLinearReaction::WallData KvpPipeNonLinearReaction::wallDataAt(const KvElement* element,
                                                                        const arma::vec* xi, int point) const
{
    arma::mat D;
    // D0 is the (0, 0) entry of the dispersion matrix, read for the whole element with no point,
    // while the other values are read at the integration point.
    fillMatrixFromPropertyAc(propertyAc(DispersionProperty), element, nullptr, -1, D);
    return {D(0, 0), pipeDiameterAt(element, point, xi), propertyAc(ThresholdProperty)->scalarValueAt(element, xi, point),
            propertyAc(DissolutionProperty)->scalarValueAt(element, xi, point),
            propertyAc(EquilibriumProperty)->scalarValueAt(element, xi, point)};
}

namespace {
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Why f = (1 - Ko d / (6 D0 Ceq))^-1 cannot be taken, empty when it can.
QString wallFault(double D0, double d, double Cs, double Ko, double Ceq)
{
    // Every test is written negated, so a NaN value fails it too.
    if (!(D0 > 0.0))
        return KvpReactiveTransport::tr("the wall law needs a dispersion D0 > 0, got D0 = %1").arg(number(D0));
    if (!(Ceq > 0.0))
        return KvpReactiveTransport::tr("the wall law needs Ceq > 0, got Ceq = %1").arg(number(Ceq));
    if (!(Cs > 0.0 && Cs <= Ceq))
        return KvpReactiveTransport::tr("the wall law needs 0 < Cs <= Ceq, got Cs = %1 and Ceq = %2")
            .arg(number(Cs), number(Ceq));
    // Keeps 1 - Ko d / (6 D0 Ceq) positive, so f is finite and positive; for Ko = 1e-3, d = 0.06,
    // D0 = 1e-3, Ceq = 2 the test is 6e-5 < 1.2e-2 and f = 1 / 0.995, about 1.005.
    if (!(Ko * d < 6.0 * D0 * Ceq))
        return KvpReactiveTransport::tr("the wall law needs Ko d < 6 D0 Ceq, got Ko d = %1 and 6 D0 Ceq = %2")
            .arg(number(Ko * d), number(6.0 * D0 * Ceq));
    return QString();
}
}

bool KvpPipeNonLinearReaction::checkWallData() const
{
    // Stops at the first failing point and names its material as propertyIndex(0) + 1.
    for (int id = 0; id < mesh()->numCells(); ++id) {
        const auto* element = dynamic_cast<const KvElement*>(mesh()->cell(id));
        if (!element || !supportsCellType(element->type()))
            continue;
        const KvIntegrationRule& rule = elementIntegrationRule(element->type());
        for (int i = 0; i < rule.numPoints(); ++i) {
            const WallData w = wallDataAt(element, &rule.point(i), i);
            const QString fault = wallFault(w.D0, w.d, w.Cs, w.Ko, w.Ceq);
            if (fault.isEmpty())
                continue;
            logger().log(KvLogCategory::Failure, tr("%1: Invalid pipe wall data of material %2: %3.")
                                                     .arg(pluginName())
                                                     .arg(element->propertyIndex(0) + 1)
                                                     .arg(fault));
            return false;
        }
    }
    return true;
}

void KvpPipeNonLinearReaction::reactionBounds(double& low, double& high) const
{
    // When Ko or Ceq varies, or any element has Ko < 0, nothing is bounded.
    if (!constantProperty(DissolutionProperty) || !constantProperty(EquilibriumProperty))
        return InflowBounds::unbound(low, high);
    double smallest = std::numeric_limits<double>::infinity(), largest = -smallest;
    for (int id = 0; id < mesh()->numCells(); ++id) {
        const auto* element = dynamic_cast<const KvElement*>(mesh()->cell(id));
        if (!element || !supportsCellType(element->type()))
            continue;
        const double Ceq = propertyAc(EquilibriumProperty)->scalarValueAt(element, nullptr, -1);
        if (propertyAc(DissolutionProperty)->scalarValueAt(element, nullptr, -1) < 0.0)
            return InflowBounds::unbound(low, high);
        smallest = std::min(smallest, Ceq);
        largest = std::max(largest, Ceq);
    }
    // Only high changes: with Ceq = 2 everywhere, high = 1.5 becomes 2 and high = 3 becomes
    // infinity, and differing Ceq values also give infinity.
    high = smallest == largest && high <= largest ? largest : std::numeric_limits<double>::infinity();
}

bool KvpPipeNonLinearReaction::reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point,
                                            const arma::vec& N, const arma::vec& nodeValues, double weight,
                                            arma::vec& rhs, arma::mat&, bool fillRhs, bool)
{
    if (!fillRhs)
        return true;
    // Only one species is supported; the check runs on each right-hand-side fill and fails it.
    if (numSpecies() != 1) {
        logger().log(KvLogCategory::Failure, tr("%1: Not supported non-linear reaction for multispecies").arg(pluginName()));
        return false;
    }
    const WallData w = wallDataAt(element, naturalCoords, point);
    const double d = w.d, Cs = w.Cs, Ko = w.Ko, Ceq = w.Ceq;

    // Raising to -1 gives the reciprocal of the wall factor.
    const double f = std::pow(1.0 - Ko * d / (6.0 * w.D0 * Ceq), -1.0);
    const double c = arma::dot(N, nodeValues);
    const double u = 1.0 - c / Ceq;
    // Below Cs the rate is u f Ko; at or above Cs it is u^4 (1 - Cs/Ceq)^-3 f Ko, and the two meet
    // at c = Cs. With Ceq = 2 and Cs = 1: c = 0.5 gives 0.75 f Ko, c = 1 gives 0.5 f Ko by either
    // branch, and c = 1.5 gives 0.03125 f Ko.
    const double rate = Cs > c ? u * f * Ko : std::pow(u, 4.0) * std::pow(1.0 - Cs / Ceq, -3.0) * f * Ko;
    // The wall flux times the perimeter pi d, divided by crossSection(d), becomes a source per
    // unit volume, spread over the nodes by N.
    rhs += (rate * pi * d * weight / crossSection(d)) * N;
    return true;
}
