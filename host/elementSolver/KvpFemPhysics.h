#pragma once

#include "KvCellType.h"
#include "KvPhysics.h"

#include <QList>
#include <QMap>
#include <QVariant>

class KvBoundaryCondition;
class KvElement;
class KvElementDof;
class KvpFemMatrixSet;
class KvpFemVectorSet;
class LuaTable;

// The operations through which the finite-element process drives a physics, in slot order.
class KvpFemPhysics : public KvPhysics
{
public:
    // Result of the element routines: 0 done, 1 failed, 2 not handled by this physics.
    enum FemResultType
    {
        FemOk = 0,
        FemFailed = 1,
        FemNotHandled = 2
    };

    using KvPhysics::KvPhysics;

    // Which nodes of a cell type carry which degrees of freedom; null for an unsupported type.
    virtual const KvElementDof* dofMapping(KvCellType type) const = 0;
    virtual bool supportsCellType(KvCellType type) const = 0;
    virtual bool supportsParallel() const;
    virtual bool beforeElementStiffnessLoop(const KvpFemMatrixSet& matrices, const KvpFemVectorSet& vectors);
    virtual bool afterElementStiffnessLoop(const KvpFemMatrixSet& matrices, const KvpFemVectorSet& vectors);
    virtual FemResultType fillElementData(const KvElement* element, KvpFemMatrixSet& matrices,
                                          KvpFemVectorSet& vectors) = 0;
    virtual FemResultType fillElementDataForBc(const KvElement* element, const KvBoundaryCondition* bc,
                                               int entry, int cell, int border, KvpFemMatrixSet& matrices,
                                               KvpFemVectorSet& vectors);
    // Appends (node, degree of freedom, value) triples of prescribed values.
    virtual bool fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values, bool* flag) const;
    virtual bool calcDerivedResults(bool lastIteration);
    virtual bool checkAndLoadPrivateData(LuaTable& definition) = 0;
    virtual bool checkAndLoadPropertyAccessors(LuaTable& definition) = 0;
    virtual bool checkAndLoadAttributeAccessors(LuaTable& definition, LuaTable& values) = 0;
    virtual bool checkAndLoadBcAccessors(LuaTable& definition) = 0;
    virtual const QMap<QString, QVariant>* physicsMetaDataMap() const = 0;
    // Checks the loaded model data before the first assembly.
    virtual bool checkLoadedData();
    // The run loop's own, after the host's operations: widens [low, high], the range of the
    // initial and prescribed values, to the range the solution keeps where the steps and the
    // cells resolve it: by what the flux conditions bring in and the sources add or take. An end
    // that no input bounds becomes infinite, as both do by default.
    virtual void solutionBounds(double& low, double& high) const;
};
