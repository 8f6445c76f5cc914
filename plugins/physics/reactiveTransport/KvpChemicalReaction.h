#pragma once

#include "KvpReactiveTransport.h"
#include "geochemistry/NegativeTotals.h"
#include "geochemistry/GeochemConstants.h"
#include "geochemistry/WorkingFolder.h"

#include "IPhreeqc.hpp"

#include <string>

class KvCellAccessor;
namespace Geochem {
class NodeChemistry;
}

// Calcite-dolomite chemistry of the carbonate water, run by PHREEQC node by node
// ("chemicalReaction"). Before each element loop every node's water, modified to the
// transported concentrations c_k, reacts over the step dt; the change becomes the source of
// species k in the transport:
//
//   s_k = phi_r (c_k^chem - c_k) / dt      (for H+ a negative s becomes -s / dt)
//
// c_k^chem  concentration after the node's PHREEQC step (mol/m3; H+ as activity)
// phi_r     the "Porosity" attribute, dt the step of the simulation's times
// Species: Ca, Cl, Mg, C, Fe, Na, H+. With "Alkalanity" set, the boundary solution is run
// once and prescribed at the "node concentration" nodes. Engine errors go to standard output.
class KvpChemicalReaction : public KvpReactiveTransport
{
public:
    KvpChemicalReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                        const KvLogCategory& logger);
    ~KvpChemicalReaction() override;

    const char* pluginType() const override;
    bool beforeElementStiffnessLoop(const KvpFemMatrixSet& matrices, const KvpFemVectorSet& vectors) override;
    bool calcDerivedResults(bool lastIteration) override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

    virtual void createIPhreeqcIC(IPhreeqc& engine, int node);
    virtual bool runIPhreeqcIC(IPhreeqc& engine);
    virtual bool saveIPhreeqcValuestoMeshIC(IPhreeqc& engine, int node);
    virtual bool createIPhreeqcBC(IPhreeqc& engine);
    virtual bool runIPhreeqcBC(IPhreeqc& engine);
    virtual bool saveIPhreeqcValuestoBCNode(IPhreeqc& engine);
    virtual bool createIPhreeqcInput(IPhreeqc& engine, int node);
    virtual bool runIPhreeqc(IPhreeqc& engine);
    virtual bool saveIPhreeqcValuestoNode(IPhreeqc& engine, int node);
    virtual arma::vec fillSolutionParameters(KvCellAccessor* accessor, const KvElement* element,
                                             const arma::vec* naturalCoords, int point) const;
    virtual arma::mat fillEquilibriumParameters(KvCellAccessor* accessor, const KvElement* element,
                                                const arma::vec* naturalCoords, int point) const;
    virtual bool runIphreeqcNodes();
    virtual bool runInitIphreeqcNodes();
    virtual bool runBCIPhreeqc();
    virtual void getReactionValues(const KvElement* element, arma::vec& elementValues, arma::vec& speciesValues,
                                   int species) const;
    virtual void FillElementalReaction(const KvElement* element, arma::vec& rhs, arma::vec& values,
                                       int species) const;

    // Joins text and numbers ("%g" form, n as integer digits, v as "%f " per element) into
    // lineBuffer, cut to its 199 characters, and returns it.
    char* concatenateChar(std::string a, std::string b, int n, std::string c);
    char* concatenateChar(std::string a, double x, std::string b);
    char* concatenateChar(std::string a, double x, std::string b, double y);
    char* concatenateChar(std::string a, double x);
    char* concatenateChar(std::string a, arma::vec v);

protected:
    bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point, const arma::vec& N,
                      const arma::vec& nodeValues, double weight, arma::vec& rhs, arma::mat& matrix, bool fillRhs,
                      bool fillMatrix) override;

private:
    Geochem::NodeChemistry chemistry();
    char* intoLineBuffer(const std::string& text);

    char lineBuffer[Geochem::ChemicalLineBufferSize];
    IPhreeqc _engine;
    Geochem::NegativeTotals _negativeTotals;
    Geochem::WorkingFolder _folder;
};
