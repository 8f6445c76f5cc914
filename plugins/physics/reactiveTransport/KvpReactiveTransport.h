#pragma once

#include "KvpFemPhysicsCommon.h"

#include <armadillo>

#include <QCoreApplication>

#include <memory>
#include <vector>

class KvCellAccessor;
class KvShape;
class KvShapeAtPoints;
namespace TransportKernels {
struct Coefficients;
class SpeciesBlocks;
}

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
    // What the flux conditions let in, then what the reaction adds or takes.
    void solutionBounds(double& low, double& high) const override;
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

    // Widens [low, high] by the concentrations that the flux conditions of the borders let in
    // (InflowBounds), taken at their integration points; a value given as a function bounds
    // nothing.
    virtual void inflowBounds(double& low, double& high) const;
    // Widens [low, high] by what the reaction source can add or take. By default it bounds
    // nothing: the geochemical models dissolve and precipitate minerals.
    virtual void reactionBounds(double& low, double& high) const;
    // Per-species concentrations of the boundary solution (filled by the alkalinity model).
    arma::vec boundarySpeciesValues;

private:
    // What the element routine reads once: the species count, the coefficients' accessors and
    // which of them need the point (the model's data do not change after loading).
    struct ElementSetup;
    // The element's full shape and its interpolation shape (the full one, or the vertex one
    // without iso-parametric interpolation) at the points of a rule.
    struct RuleShapes
    {
        const KvShapeAtPoints& full;
        const KvShapeAtPoints& interpolation;
    };
    // The same at a cell type's element rule, kept per type.
    struct TypeShapes
    {
        const KvShape* shape = nullptr;
        const KvIntegrationRule* rule = nullptr;
        const KvShapeAtPoints* full = nullptr;
        const KvShapeAtPoints* interpolation = nullptr;
        int numFunctions = 0;
    };
    const ElementSetup& elementSetup();
    const TypeShapes& typeShapes(const KvElement* element);
    RuleShapes ruleShapes(const KvElement* element, const KvIntegrationRule& rule) const;
    // The values that need no point for the element's material, read once per material.
    TransportKernels::Coefficients materialCoefficients(const ElementSetup& setup, const KvElement* element);
    // Reads the values that need no point (point -1) or those that need point.
    void readCoefficients(const ElementSetup& setup, const KvElement* element, const arma::vec* xi, int point,
                          TransportKernels::Coefficients& c) const;
    // The element arrays for a dimension and, when FixedB is not 0, a number of shape functions
    // known at compile time.
    template <int Dim, int FixedB>
    FemResultType fillElementArrays(const ElementSetup& setup, const TypeShapes& shapes, const KvElement* element,
                                    KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors);
    // N, the cartesian derivatives and |J| of the interpolation at point p, the Jacobian always
    // from the full shape.
    static void pointShape(const RuleShapes& shapes, const arma::mat& X, int p, arma::vec& N, arma::mat& dN,
                           double& detJ);
    // The node coordinates of an element, one row of d per node.
    void nodeCoordinates(const KvElement* element, int d, double (*X)[3]) const;
    // Adds each species' blocks to the stiffness and capacity (null: not wanted).
    static void addBlocks(const TransportKernels::SpeciesBlocks& blocks, int n, arma::mat* stiffness,
                          arma::mat* capacity);
    // M(a n + k, b n + k) += block(a, b) for a B x B block stored column by column.
    static void addSpeciesToElementMatrix(int k, int n, const double* block, arma::uword B, arma::mat& M);
    static void addSpeciesToElementVector(int k, int n, const arma::vec& v, arma::vec& V);
    // Logs a failed check on level 4 and returns false.
    bool checkFailed(const QString& text) const;
    bool checkDispersion(int n, int d) const;
    bool checkBoundaryValues(int n) const;
    void prescribeBorderNodes(const KvBoundaryCondition* condition, QList<int>& nodes, QList<int>& dofs,
                              QList<double>& values) const;
    void prescribeNodeVectors(const KvBoundaryCondition* condition, QList<int>& nodes, QList<int>& dofs,
                              QList<double>& values) const;

    std::unique_ptr<ElementSetup> _setup;
    TypeShapes _typeShapes[KvNumCellTypes];
    std::vector<std::unique_ptr<TransportKernels::Coefficients>> _materials;
    std::vector<double> _blocks;  // the element routine's blocks, kept between elements
};
