#pragma once

#include "KvpReactiveTransport.h"
#include "geochemistry/NegativeTotals.h"
#include "geochemistry/WorkingFolder.h"

#include "IPhreeqc.hpp"

#include <string>

class KvCellAccessor;
namespace Geochem {
class NodeChemistry;
}

// The calcite-dolomite chemistry of KvpChemicalReaction in its "iphreeqc" form: the same node
// runs and source s_k = phi_r (c_k^chem - c_k) / dt, without the boundary solution and the
// alkalinity rate form, with engine errors logged on level 4; after each solve the mineral mass
// Mm_c = F_c sum_k N_k M_k,c (F 100 for calcite, 184.4 for dolomite, M the node's kinetic
// reactants) goes to the integration points.
class KvpIphreeqcReaction : public KvpReactiveTransport
{
public:
    KvpIphreeqcReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                        const KvLogCategory& logger);
    ~KvpIphreeqcReaction() override;

    const char* pluginType() const override;
    bool beforeElementStiffnessLoop(const KvpFemMatrixSet& matrices, const KvpFemVectorSet& vectors) override;
    bool calcDerivedResults(bool lastIteration) override;
    const QMap<QString, QVariant>* physicsMetaDataMap() const override;
    bool checkLoadedData() override;

    virtual bool createIPhreeqcInput(IPhreeqc& engine, int node);
    virtual void createIPhreeqcIC(IPhreeqc& engine, int node);
    virtual bool runIPhreeqc(IPhreeqc& engine);
    virtual bool saveIPhreeqcValuesToMeshIC(IPhreeqc& engine, int node);
    virtual bool saveIPhreeqcValuesToNode(IPhreeqc& engine, int node);
    virtual arma::vec fillSolutionParameters(KvCellAccessor* accessor, const KvElement* element,
                                             const arma::vec* naturalCoords, int point) const;
    virtual arma::mat fillEquilibriumParameters(KvCellAccessor* accessor, const KvElement* element,
                                                const arma::vec* naturalCoords, int point) const;
    virtual bool runIphreeqcNodes();
    virtual bool runInitIphreeqcNodes();
    virtual void getReactionValues(const KvElement* element, arma::vec& elementValues, arma::vec& speciesValues,
                                   int species) const;
    virtual void FillElementalReaction(const KvElement* element, arma::vec& rhs, arma::vec& values,
                                       int species) const;

    // Formats "%s%g%s", "%s%g%s%g" or "%s%g" into buf of size characters, cut to size - 1 (with
    // the message "Error formating IPhreeqc parameter %1" naming a), and returns buf.
    const char* concatenateChar(char* buf, int size, const char* a, double x, const char* b);
    const char* concatenateChar(char* buf, int size, const char* a, double x, const char* b, double y);
    const char* concatenateChar(char* buf, int size, const char* a, double x);
    // The components of node attribute "Mineral" at the element's nodes, as getReactionValues.
    void getMineralValues(const KvElement* element, arma::vec& elementValues, arma::vec& componentValues,
                          int component) const;

protected:
    bool reactionRate(const KvElement* element, const arma::vec* naturalCoords, int point, const arma::vec& N,
                      const arma::vec& nodeValues, double weight, arma::vec& rhs, arma::mat& matrix, bool fillRhs,
                      bool fillMatrix) override;
    bool fillElementalMass();

private:
    Geochem::NodeChemistry chemistry();
    const char* intoBuffer(char* buf, int size, const char* a, const std::string& text);

    IPhreeqc _engine;
    Geochem::NegativeTotals _negativeTotals;
    Geochem::WorkingFolder _folder;
};
