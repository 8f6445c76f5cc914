/*
 * Defaults for the optional physics operations: no parallel assembly, hooks that succeed without
 * doing anything, and an unbounded solution range.
 */
#include "KvpFemPhysics.h"

#include <limits>

bool KvpFemPhysics::supportsParallel() const
{
    return false;
}

bool KvpFemPhysics::beforeElementStiffnessLoop(const KvpFemMatrixSet&, const KvpFemVectorSet&)
{
    return true;
}

bool KvpFemPhysics::afterElementStiffnessLoop(const KvpFemMatrixSet&, const KvpFemVectorSet&)
{
    return true;
}

KvpFemPhysics::FemResultType KvpFemPhysics::fillElementDataForBc(const KvElement*, const KvBoundaryCondition*,
                                                                 int, int, int, KvpFemMatrixSet&,
                                                                 KvpFemVectorSet&)
{
    // A physics without boundary element terms reports not handled, rather than done.
    return FemNotHandled;
}

bool KvpFemPhysics::fixedNodalDofsBc(QList<int>&, QList<int>&, QList<double>&, bool*) const
{
    return true;
}

bool KvpFemPhysics::calcDerivedResults(bool)
{
    return true;
}

void KvpFemPhysics::solutionBounds(double& low, double& high) const
{
    // Neither end is bounded by default.
    low = -std::numeric_limits<double>::infinity();
    high = std::numeric_limits<double>::infinity();
}

bool KvpFemPhysics::checkLoadedData()
{
    return true;
}
