#pragma once

#include "KvpFemPhysicsCommon.h"

#include <armadillo>

#include <QCoreApplication>

class KvCellAccessor;
class KvShapeAtPoints;

// Advection, dispersion and retardation of n dissolved species c_k in a porous medium:
//
//   d(phi R_k c_k)/dt = div(phi D_k grad c_k) - div(v c_k) + s_k
//
// phi  porosity ("phi", property 3)          R_k  retardation ("k", property 1)
// D_k  dispersion tensor ("D", property 0)   v    Darcy flux ("v", property 2 or integration-point
// s_k  reaction source (reactionRate)              attribute 0; not multiplied by phi)
// h    thickness of a 2-D model ("h", property 4)
//
// Galerkin element arrays, W = w h |J| at each integration point, for species k:
//   stiffness K(a n + k, b n + k) = sum W [phi grad N_a . (D_k grad N_b) - (grad N_a . v) N_b]
//   capacity  M(a n + k, b n + k) = sum W phi R_k N_a N_b
// Matrix 0 is K, matrix 1 is M, vector 0 the sources, vector 1 K applied to the node values.
// The concrete classes supply the reaction source.
class KvpReactiveTransport : public KvpFemPhysicsCommon
{
    Q_DECLARE_TR_FUNCTIONS(KvpReactiveTransport)

public:
    KvpReactiveTransport(KvSimulationData* simulationData, const QString& name, const QString& label,
                         const KvLogCategory& logger);
    KvpReactiveTransport(const KvpReactiveTransport& other);
    ~KvpReactiveTransport() override;

    const char* pluginName() const override;
    FemResultType fillElementData(const KvElement* element, KvpFemMatrixSet& matrices,
                                  KvpFemVectorSet& vectors) override;
    FemResultType fillElementDataForBc(const KvElement* element, const KvBoundaryCondition* bc, int entry,
                                       int cell, int border, KvpFemMatrixSet& matrices,
                                       KvpFemVectorSet& vectors) override;
    bool fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values, bool* flag) const override;
    bool calcDerivedResults(bool lastIteration) override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;
    // Prescribes the boundary solution at the "node concentration" nodes.
    virtual bool fillFixedNodalDofsBCAlkalinity(QList<int>& nodes, QList<int>& dofs, QList<double>& values,
                                                bool* flag) const;

    // Number of species: the size of state variable "C".
    int numSpecies() const;

protected:
    // Adds the reaction source of one integration point: rhs(a n + k) += weight s_k N_a when
    // fillRhs; a source proportional to the concentrations may enter matrix (negative) when
    // fillMatrix. nodeValues holds the element's concentrations only when vector 0 or 1 is used.
    virtual bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point,
                              const arma::vec& N, const arma::vec& nodeValues, double weight, arma::vec& rhs,
                              arma::mat& matrix, bool fillRhs, bool fillMatrix) = 0;

    // Per-species concentrations of the boundary solution (filled by the alkalinity model).
    arma::vec boundarySpeciesValues;

private:
    // Material values at a point: D (d x d), R, h, phi, v, and which of them need the point.
    struct Coefficients
    {
        arma::mat D;
        double R = 1.0;
        double h = 1.0;
        double phi = 0.0;
        arma::vec v;
        bool pointD = false, pointR = false, pointH = false, pointPhi = false, pointV = false;
    };
    // Reads, for an element, the values that need no point and notes the others.
    void readElementCoefficients(const KvElement* element, bool singleD, bool singleR, Coefficients& c) const;
    // Reads the values that need the point.
    void readPointCoefficients(const KvElement* element, const arma::vec& xi, int point, Coefficients& c) const;
    // The element's full shape and its interpolation shape (the full one, or the vertex one
    // without iso-parametric interpolation) at the points of a rule.
    struct RuleShapes
    {
        const KvShapeAtPoints& full;
        const KvShapeAtPoints& interpolation;
    };
    RuleShapes ruleShapes(const KvElement* element, const KvIntegrationRule& rule) const;
    // N, the cartesian derivatives and |J| of the interpolation at point p, the Jacobian always
    // from the full shape.
    static void pointShape(const RuleShapes& shapes, const arma::mat& X, int p, arma::vec& N, arma::mat& dN,
                           double& detJ);
    void addSpeciesToElementMatrix(int k, const arma::mat& m, arma::mat& M) const;
    void addSpeciesToElementVector(int k, const arma::vec& v, arma::vec& V) const;
    // The dispersion tensor of one species when "multiDispersion" is set; D must be d x d.
    void fillDispersionCoefficient(const KvElement* element, const arma::vec& naturalCoords, int point,
                                   int species, arma::mat& D) const;
    // Logs a failed check on level 4 and returns false.
    bool checkFailed(const QString& text) const;
    bool checkDispersion(int n, int d) const;
    bool checkBoundaryValues(int n) const;
    void prescribeBorderNodes(const KvBoundaryCondition* condition, QList<int>& nodes, QList<int>& dofs,
                              QList<double>& values) const;
    void prescribeNodeVectors(const KvBoundaryCondition* condition, QList<int>& nodes, QList<int>& dofs,
                              QList<double>& values) const;
};
