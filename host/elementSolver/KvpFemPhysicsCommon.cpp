#include "KvpFemPhysicsCommon.h"

KvpFemPhysicsCommon::KvpFemPhysicsCommon(KvSimulationData* simulationData, const QString& name,
                                         const QString& label, KvMaterialFactory*,
                                         const KvLogCategory& logger)
    : KvpFemPhysics(simulationData, name, label, logger)
{
}
