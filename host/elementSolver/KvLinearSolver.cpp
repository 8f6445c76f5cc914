/*
 * Chooses and builds a linear solver. A kind fixed in the settings wins; Automatic picks direct up
 * to a size limit that depends on the dimension, and iterative with the settings' tolerance beyond
 * it.
 */
#include "KvLinearSolver.h"

#include "KvDirectSolver.h"
#include "KvIterativeSolver.h"

namespace {
// Beyond these sizes the factors of a direct solve outgrow the memory of a workstation.
int directLimit(int dimension)
{
    // For example, 300000 unknowns choose direct in 2D but iterative in 3D.
    return dimension >= 3 ? 200000 : 1500000;
}
}

KvLinearSolver::Kind KvLinearSolver::kindFor(const Settings& settings, int n, int dimension)
{
    if (settings.kind != Automatic)
        return settings.kind;
    return n <= directLimit(dimension) ? Direct : Iterative;
}

std::unique_ptr<KvLinearSolver> KvLinearSolver::create(const Settings& settings, int n, int dimension)
{
    if (kindFor(settings, n, dimension) == Direct)
        return std::make_unique<KvDirectSolver>();
    return std::make_unique<KvIterativeSolver>(settings.tolerance);
}

bool KvLinearSolver::kindFromName(const QString& name, Kind& kind)
{
    if (name == QLatin1String("direct"))
        kind = Direct;
    else if (name == QLatin1String("iterative"))
        kind = Iterative;
    else
        return false;
    return true;
}
