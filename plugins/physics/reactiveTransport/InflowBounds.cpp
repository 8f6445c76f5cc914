/*
 * Folds the flux condition at one boundary point into a running concentration range.
 */
#include "InflowBounds.h"

#include <algorithm>
#include <limits>

namespace InflowBounds {

void widen(double given, double advective, double dispersive, double outflow, double& low, double& high)
{
    const double infinity = std::numeric_limits<double>::infinity();
    if (dispersive != 0.0 || (advective != 0.0 && advective != 1.0)) {
        unbound(low, high);
    } else if (advective == 0.0 && outflow < 0.0) {
        // Example: given 2 and outflow -4 bring 0.5, which stretches [1, 3] to [0.5, 3].
        const double inflow = given / -outflow;
        low = std::min(low, inflow);
        high = std::max(high, inflow);
    } else if (given > 0.0) {
        high = infinity;
    } else if (given < 0.0) {
        low = -infinity;
    }
}

void unbound(double& low, double& high)
{
    low = -std::numeric_limits<double>::infinity();
    high = std::numeric_limits<double>::infinity();
}

} // namespace InflowBounds
