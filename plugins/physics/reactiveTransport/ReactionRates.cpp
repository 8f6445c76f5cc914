#include "ReactionRates.h"

#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvpReactiveTransport.h"
#include "SpeciesLayout.h"

namespace {
// One value per species.
bool perSpecies(const KvpReactiveTransport& physics)
{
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
    if (n == 1) {
        rhs += (rate->scalarValueAt(element, xi, point) * weight) * N;
        return;
    }
    const double* values = rate->valueAt(element, xi, point);
    const bool own = perSpecies(physics);
    for (arma::uword a = 0; a < N.n_elem; ++a)
        for (int k = 0; k < n; ++k)
            rhs(SpeciesLayout::index(int(a), k, n)) += weight * (own ? values[k] : values[0]) * N(a);
}

} // namespace ReactionRates
