/*
 * Provides the rate-property helpers of the closed-form reactions: the metadata record, the shape
 * check, the source added at an integration point and the widening of solution bounds. Each helper
 * reads the property through the physics' accessor. perSpecies decides whether each species has
 * its own rate entry or all species use the first one.
 */
#include "ReactionRates.h"

#include "InflowBounds.h"
#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvpReactiveTransport.h"
#include "SpeciesLayout.h"

#include <limits>

namespace {
// One value per species.
bool perSpecies(const KvpReactiveTransport& physics)
{
    // A single species always uses one value, whatever the attribute says.
    return physics.numSpecies() != 1 && physics.attribute(ReactionRates::MultiReactionAttribute).toBool();
}
}

namespace ReactionRates {

KvpFemPhysicsCommon::Value property(int id, const QString& name, const QString& description, const QString& unit)
{
    typedef KvpFemPhysicsCommon::ValueShape Shape;
    return KvpFemPhysicsCommon::Value(id, name, description, unit, QList<Shape>{Shape(1), Shape(0)},
                                      KvpFemPhysicsCommon::Condition(1));
}

bool checkProperty(const KvpReactiveTransport& physics, int id, const QString& label)
{
    const KvCellAccessor* accessor = physics.propertyAc(id);
    const int n = physics.numSpecies();
    QString text;
    if (perSpecies(physics)) {
        // Per-species rates must hold exactly numSpecies values, and a missing property fails in
        // either branch.
        if (accessor && accessor->info()->valueSize() == n)
            return true;
        text = KvpReactiveTransport::tr("%1: Invalid %2 property. Expecting a vector with dimension equal to %3")
                   .arg(physics.pluginName(), label)
                   .arg(n);
    } else {
        if (accessor && accessor->isScalar())
            return true;
        text = KvpReactiveTransport::tr("%1: Invalid %2 property. Expecting a scalar value").arg(physics.pluginName(), label);
    }
    physics.logger().log(KvLogCategory::Failure, text);
    return false;
}

void addFixedSource(const KvpReactiveTransport& physics, int id, const KvElement* element, const arma::vec* xi,
                    int point, const arma::vec& N, double weight, arma::vec& rhs)
{
    const KvCellAccessor* rate = physics.propertyAc(id);
    const int n = physics.numSpecies();
    // The property must exist. With one species, rhs has one entry per node, so the scaled N is
    // added to it directly.
    if (n == 1) {
        rhs += (rate->scalarValueAt(element, xi, point) * weight) * N;
        return;
    }
    const double* values = rate->valueAt(element, xi, point);
    // Without per-species values the first entry serves every species. With n = 2 and per-species
    // values, node a adds weight·values[k]·N(a) at rows 2a and 2a+1.
    const bool own = perSpecies(physics);
    for (arma::uword a = 0; a < N.n_elem; ++a)
        for (int k = 0; k < n; ++k)
            rhs(SpeciesLayout::index(int(a), k, n)) += weight * (own ? values[k] : values[0]) * N(a);
}

void widenByFixedRate(const KvpReactiveTransport& physics, int id, double& low, double& high)
{
    const KvCellAccessor* rate = physics.propertyAc(id);
    // A missing or position-dependent rate cannot be bounded from its stored values.
    if (!rate || !rate->isConstant())
        return InflowBounds::unbound(low, high);
    const int count = perSpecies(physics) ? physics.numSpecies() : 1;
    const KvElementMesh& mesh = *physics.mesh();
    for (int cell = 0; cell < mesh.numCells(); ++cell) {
        // Only cells of types this physics handles contribute.
        if (!physics.supportsCellType(mesh.cell(cell)->type()))
            continue;
        const double* values = rate->valueAt(mesh.cell(cell), nullptr, -1);
        for (int k = 0; k < count; ++k) {
            // Only the sign matters: a positive rate anywhere removes the upper bound, a negative
            // one removes the lower bound, and a zero rate leaves both.
            if (values[k] > 0.0)
                high = std::numeric_limits<double>::infinity();
            if (values[k] < 0.0)
                low = -std::numeric_limits<double>::infinity();
        }
    }
}

} // namespace ReactionRates
