#pragma once

#include "KvpReactiveTransport.h"

// One species in zero-thickness fracture cells, modelled by their mid-plane (a line in 2-D, a
// quadrilateral in 3-D) whose nodes lie halfway between facing nodes:
//   type 9:  nodes 0-1 face 3-2;  type 10: type 9 with mid-plane nodes 4 (0-3) and 5 (1-2);
//   type 17: node j faces node j + 4.
// With N the mid-plane interpolation, B = dN/ds its derivatives along the mid-plane (D of the
// mid-plane's dimension), W = w |J| h (h "h" in 2-D, else 1) and T the average of facing nodes:
//   type 9:  M = sum W phi R T'N N'T,   K = sum W phi T'B'D B T
//   type 10: M = sum W phi R N N' and K = sum W B'D B on the mid-plane nodes 4, 5, plus the
//            transfers W a a' between each face and the mid-plane, a'c = N'(c_mid - c_face)
//   type 17: M as type 9,              K = sum W T'B'D B T + W j j', j'c = N'(c_top - c_bottom)
// The transfer coefficients are 1. No advection and no reaction. The only condition applied is "fixed concentration / cell": C at
// the second node of the cell's edge "Cells_Node" (counted from 1).
class KvpChemicalInterface : public KvpReactiveTransport
{
public:
    KvpChemicalInterface(KvSimulationData* simulationData, const QString& name, const QString& label,
                         const KvLogCategory& logger);
    ~KvpChemicalInterface() override;

    const char* pluginType() const override;
    const KvElementDof* dofMapping(KvCellType type) const override;
    FemResultType fillElementData(const KvElement* element, KvpFemMatrixSet& matrices,
                                  KvpFemVectorSet& vectors) override;
    FemResultType fillElementDataForBc(const KvElement* element, const KvBoundaryCondition* bc, int entry,
                                       int cell, int border, KvpFemMatrixSet& matrices,
                                       KvpFemVectorSet& vectors) override;
    bool fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values, bool* flag) const override;
    bool calcDerivedResults(bool lastIteration) override;
    bool checkAndLoadAttributeAccessors(LuaTable& definition, LuaTable& values) override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

    // The storage matrix Kc of one integration point.
    virtual void fillCapacityMatrix(const KvElement* element, const arma::vec& xi, int point, arma::mat& Kc,
                                    const arma::vec& N, double phi, double R, double weight) const;
    // The transport matrix Kd of one integration point; Bm the derivatives along the mid-plane.
    virtual void fillDispersionMatrix(const KvElement* element, arma::mat& Kd, const arma::mat& Bm,
                                      const arma::mat& D, const arma::vec& N, double phi, double weight) const;
    // Copies the aperture "An" into the integration-point attribute "An" and its companion.
    virtual bool initGaussAperture();
    // The element's node values of "C": all nodes with "isoParametric" or for type 10, else the
    // vertices.
    virtual void fillInterfaceNodeValues(const KvElement* element, arma::vec& values) const;
    // "Iopen" at a point, 1 when the model does not give it.
    virtual double initiallyOpenAt(const KvElement* element, const arma::vec* xi, int point) const;

    // The mid-plane node coordinates Xm (one row per mid-plane node) from the vertex
    // coordinates X (one row per vertex).
    void fillMidPlaneCoordinates(const KvElement* element, const arma::mat& X, arma::mat& Xm) const;

protected:
    // No flux condition acts and no reaction: the range of the inputs holds.
    void inflowBounds(double& low, double& high) const override;
    void reactionBounds(double& low, double& high) const override;
    bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point, const arma::vec& N,
                      const arma::vec& nodeValues, double weight, arma::vec& rhs, arma::mat& matrix, bool fillRhs,
                      bool fillMatrix) override;

private:
    // Logs that a cell type is not an interface type of this physics.
    void unsupportedType() const;
};
