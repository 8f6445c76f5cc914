/*
 * First-order reactions between species, given by an n x n matrix attribute in 1/s and assembled
 * into the stiffness matrix. reactionMatrix reads attribute 4 and converts it when it is not
 * stored as a KvMatrix. checkLoadedData requires the size to match the species count.
 * reactionBounds reads the signs of the entries to widen the inflow bounds, and reactionRate keeps
 * a pointer to the matrix from its first matrix fill and adds -M(i, j) W N_k N_l for each
 * integration point.
 */
#include "KvpLinearReaction.h"

#include "InflowBounds.h"
#include "PhysicsMetaData.h"
#include "SpeciesLayout.h"

#include <algorithm>
#include <limits>

using namespace PhysicsMetaData;

namespace {
const int ReactionMatrixAttribute = 4;

// The metatype id of KvMatrix, the same as the host's.
int matrixTypeId()
{
    // The static local makes the registration run once, on the first call.
    static const int id = qRegisterMetaType<KvMatrix>("KvMatrix");
    return id;
}
}

KvpLinearReaction::KvpLinearReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                                     const KvLogCategory& logger)
    : KvpReactiveTransport(simulationData, name, label, logger)
{
}

KvpLinearReaction::KvpLinearReaction(const KvpLinearReaction& other) : KvpReactiveTransport(other) {}

KvpLinearReaction::~KvpLinearReaction() = default;

const char* KvpLinearReaction::pluginType() const
{
    return "linear";
}

const QMap<QString, QVariant>* KvpLinearReaction::physicsMetaDataMap() const
{
    static const Map map = [this] {
        Map m = *KvpReactiveTransport::physicsMetaDataMap();
        P::Attribute matrix(ReactionMatrixAttribute, "reactionMatrix", 8, QVariant());
        matrix.unit = "1/s";
        matrix.condition = P::Condition(1);
        extend(m, "attributes", P::AttributeList{matrix});
        return m;
    }();
    return &map;
}

const KvMatrix& KvpLinearReaction::reactionMatrix() const
{
    const QVariant& value = attribute(ReactionMatrixAttribute);
    // A stored KvMatrix is returned as a reference into the variant itself; any other value is
    // converted into _converted, which the next conversion overwrites, and a failed conversion
    // gives an empty matrix.
    if (value.userType() == matrixTypeId())
        return *static_cast<const KvMatrix*>(value.constData());
    QVariant converted = value;
    _converted = converted.convert(matrixTypeId()) ? converted.value<KvMatrix>() : KvMatrix();
    return _converted;
}

void KvpLinearReaction::reactionBounds(double& low, double& high) const
{
    const KvMatrix& M = reactionMatrix();
    bool decay = false, transfer = false;
    // Positive off-diagonal entries mark transfer and negative diagonal entries decay; any other
    // nonzero entry returns unbound at once. For M = [[-0.1, 0], [0.1, 0]], (0,0) is decay and
    // (1,0) is transfer, so the transfer case applies.
    for (arma::uword i = 0; i < M.n_rows; ++i)
        for (arma::uword j = 0; j < M.n_cols; ++j) {
            const double rate = M(i, j);
            if (rate > 0.0 && i != j)
                transfer = true;
            else if (rate < 0.0 && i == j)
                decay = true;
            else if (rate != 0.0)
                return InflowBounds::unbound(low, high);
        }
    if (transfer) {
        // Low stays at 0 only when it already was 0 or above; otherwise it becomes -infinity.
        low = low >= 0.0 ? 0.0 : -std::numeric_limits<double>::infinity();
        high = std::numeric_limits<double>::infinity();
    } else if (decay) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
}

bool KvpLinearReaction::checkLoadedData()
{
    const int n = numSpecies();
    // An empty matrix from a failed conversion fails this check unless there are no species.
    const KvMatrix M = reactionMatrix();
    if (int(M.n_rows) == n && int(M.n_cols) == n)
        return KvpReactiveTransport::checkLoadedData();
    logger().log(KvLogCategory::Failure, tr("%1: Invalid size for the reaction matrix. Expecting a %2x%3 matrix.")
                                             .arg(pluginName())
                                             .arg(n)
                                             .arg(n));
    return false;
}

bool KvpLinearReaction::reactionRate(const KvElement*, const arma::vec*, int, const arma::vec& N, const arma::vec&,
                                     double weight, arma::vec&, arma::mat& matrix, bool, bool fillMatrix)
{
    if (!fillMatrix)
        return true;
    // The pointer is taken at the first matrix fill and reused afterwards.
    if (!_rates)
        _rates = &reactionMatrix();
    const KvMatrix& M = *_rates;
    const int n = int(M.n_rows);
    const int nodes = int(N.n_elem);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The source is moved to the left side, so each rate enters negated; zero rates are
            // skipped.
            const double x = -M(arma::uword(i), arma::uword(j));
            if (x == 0.0)
                continue;
            // P = weight N N'
            for (int k = 0; k < nodes; ++k)
                for (int l = 0; l < nodes; ++l)
                    matrix(SpeciesLayout::index(k, i, n), SpeciesLayout::index(l, j, n)) +=
                        x * weight * N(arma::uword(k)) * N(arma::uword(l));
        }
    return true;
}
