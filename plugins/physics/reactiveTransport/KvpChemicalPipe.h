#pragma once

#include "CellConditions.h"
#include "KvpReactiveTransport.h"

// One species carried along pipes: line cells of 2 or 3 nodes in any direction, of circular
// cross-section A = pi d^2 / 4 (d the pipe diameter "Dp"):
//
//   A phi R dc/dt = d/ds (A phi D dc/ds) - d/ds (A v_s c) + A s
//
// s    arc length along the pipe        v_s  t . v, the Darcy flux along the unit tangent t
// D    dispersion along the pipe: the first entry of "D"
// Element arrays with W = w |J| A at each integration point:
//   K(a, b) = sum W [phi D N_a' N_b' - v_s N_a' N_b],  M(a, b) = sum W phi R N_a N_b.
// Every node carries the concentration and the interpolation is the cell's full shape, with or
// without "isoParametric". Conditions act at a pipe end ("Cells_Node" 0 or 1, outward normal
// n = -t or t): "fixed concentration / cell" C; "surface flux / cell" q, a rate into the end
// beside the advective outflow A (n . v) c; "mixed boundary condition / cell" qm, with qm(0)
// scaling the advective outflow, qm(1) the dispersive flux A D dc/dn and qm(2) a rate into the
// end. The concrete classes supply the reaction source, reactionRate with the weight W;
// its nodeValues always hold the element's concentrations.
class KvpChemicalPipe : public KvpReactiveTransport
{
public:
    KvpChemicalPipe(KvSimulationData* simulationData, const QString& name, const QString& label,
                    const KvLogCategory& logger);
    ~KvpChemicalPipe() override;

    const KvElementDof* dofMapping(KvCellType type) const override;
    FemResultType fillElementData(const KvElement* element, KvpFemMatrixSet& matrices,
                                  KvpFemVectorSet& vectors) override;
    FemResultType fillElementDataForBc(const KvElement* element, const KvBoundaryCondition* bc, int entry,
                                       int cell, int border, KvpFemMatrixSet& matrices,
                                       KvpFemVectorSet& vectors) override;
    bool fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values, bool* flag) const override;
    bool checkAndLoadAttributeAccessors(LuaTable& definition, LuaTable& values) override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

    // Copies the diameter into the integration-point attribute "Dp" and its companion.
    virtual bool initGaussDiameter();
    // d at an integration point: the attribute "Dp" when the model has it, else the property.
    virtual double pipeDiameterAt(const KvElement* element, int point, const arma::vec* xi) const;

protected:
    // The cross-section pi d^2 / 4.
    static double crossSection(double diameter);
    // The concentrations that the flux conditions of the pipe ends let in.
    void inflowBounds(double& low, double& high) const override;

private:
    // The ids of a per-cell condition, null for any other condition.
    const CellConditions::Ids* endCondition(const KvBoundaryCondition* bc) const;
    // The arrays f (matrix) and g (vector) of a per-cell condition at the pipe end border.
    void fillEndArrays(const KvElement* element, const CellConditions::Ids& ids, int entry, int cell, int border,
                       arma::mat& f, arma::vec& g) const;
};
