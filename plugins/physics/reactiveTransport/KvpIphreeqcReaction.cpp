/*
 * Drives an IPhreeqc engine as a reactive-transport physics by handing almost all chemistry to
 * Geochem::NodeChemistry, built anew on each chemistry() call from this object, the iphreeqc
 * dialect and the negative-totals record. checkLoadedData claims the working folder, loads the
 * database and runs the initial node solves before the base checks. Before each stiffness loop the
 * node solves run again whenever a chemistry step is due. The per-node work reaches runInitial and
 * runSteps as three callbacks, create input, run the engine and save results, each routed through
 * a virtual method so a subclass can replace that stage. Source term, derived results and
 * per-element gathering go to Geochem helpers.
 */
#include "KvpIphreeqcReaction.h"

#include "geochemistry/GeochemMetaData.h"
#include "geochemistry/NodeChemistry.h"
#include "geochemistry/PhreeqcNumber.h"
#include "geochemistry/ReactionSource.h"

// Each call builds a new wrapper; what must outlast a call is held in members handed to it,
// _negativeTotals here and _engine in each run.
Geochem::NodeChemistry KvpIphreeqcReaction::chemistry()
{
    return Geochem::NodeChemistry(*this, Geochem::iphreeqcDialect, _negativeTotals);
}

KvpIphreeqcReaction::KvpIphreeqcReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                                         const KvLogCategory& logger)
    : KvpReactiveTransport(simulationData, name, label, logger)
{
}

// Reports the negative totals gathered over the whole run, once the object goes away.
KvpIphreeqcReaction::~KvpIphreeqcReaction()
{
    chemistry().reportNegativeTotals();
}

const char* KvpIphreeqcReaction::pluginType() const
{
    return "iphreeqc";
}

const QMap<QString, QVariant>* KvpIphreeqcReaction::physicsMetaDataMap() const
{
    // Built once, on the first call, and shared by every instance.
    static const PhysicsMetaData::Map map =
        Geochem::geochemMetaData(*KvpReactiveTransport::physicsMetaDataMap(), Geochem::iphreeqcDialect);
    return &map;
}

// ---- run cycle ----

bool KvpIphreeqcReaction::checkLoadedData()
{
    // The && chain keeps the order and stops at the first failure: the folder is claimed before
    // the database loads, the database loads before the initial node runs, and the base checks run
    // only when all of these succeeded.
    return _folder.claim(*this, false) && chemistry().loadDatabase(_engine) && runInitIphreeqcNodes()
           && KvpReactiveTransport::checkLoadedData();
}

bool KvpIphreeqcReaction::beforeElementStiffnessLoop(const KvpFemMatrixSet&, const KvpFemVectorSet& vectors)
{
    // When no step is due this returns true without solving; otherwise the node runs decide the
    // result.
    return !chemistry().stepDue(vectors) || runIphreeqcNodes();
}

bool KvpIphreeqcReaction::runInitIphreeqcNodes()
{
    // createIPhreeqcIC returns nothing, so its callback always reports success.
    return chemistry().runInitial(_engine, {[this](int node) {
                                                createIPhreeqcIC(_engine, node);
                                                return true;
                                            },
                                            [this] { return runIPhreeqc(_engine); },
                                            [this](int node) { return saveIPhreeqcValuesToMeshIC(_engine, node); }});
}

bool KvpIphreeqcReaction::runIphreeqcNodes()
{
    // The same three stages as the initial run, but the inputs come from the current step and the
    // results go back to the nodes instead of the mesh initial condition.
    return chemistry().runSteps(_engine, {[this](int node) { return createIPhreeqcInput(_engine, node); },
                                          [this] { return runIPhreeqc(_engine); },
                                          [this](int node) { return saveIPhreeqcValuesToNode(_engine, node); }});
}

bool KvpIphreeqcReaction::runIPhreeqc(IPhreeqc& engine)
{
    return chemistry().run(engine);
}

// ---- inputs ----

void KvpIphreeqcReaction::createIPhreeqcIC(IPhreeqc& engine, int node)
{
    chemistry().createInitial(engine, node);
}

bool KvpIphreeqcReaction::createIPhreeqcInput(IPhreeqc& engine, int node)
{
    return chemistry().createStep(engine, node);
}

// When copyBounded fails the failure is logged under the prefix a, and buf is still returned to
// the caller.
const char* KvpIphreeqcReaction::intoBuffer(char* buf, int size, const char* a, const std::string& text)
{
    if (!Geochem::copyBounded(text, buf, size))
        logger().log(KvLogCategory::Failure, tr("Error formating IPhreeqc parameter %1").arg(QString::fromUtf8(a)));
    return buf;
}

const char* KvpIphreeqcReaction::concatenateChar(char* buf, int size, const char* a, double x, const char* b)
{
    // The three overloads differ only in the text built before it goes through intoBuffer.
    return intoBuffer(buf, size, a, Geochem::joined(a, x, b));
}

const char* KvpIphreeqcReaction::concatenateChar(char* buf, int size, const char* a, double x, const char* b, double y)
{
    // y is formatted by phreeqcNumber and appended after the text a, x, b.
    return intoBuffer(buf, size, a, Geochem::joined(a, x, b) + Geochem::phreeqcNumber(y));
}

const char* KvpIphreeqcReaction::concatenateChar(char* buf, int size, const char* a, double x)
{
    return intoBuffer(buf, size, a, Geochem::joined(a, x));
}

// ---- results ----

bool KvpIphreeqcReaction::saveIPhreeqcValuesToMeshIC(IPhreeqc& engine, int node)
{
    return chemistry().saveInitial(engine, node);
}

bool KvpIphreeqcReaction::saveIPhreeqcValuesToNode(IPhreeqc& engine, int node)
{
    return chemistry().saveStep(engine, node);
}

// ---- source term and derived results ----

bool KvpIphreeqcReaction::reactionRate(const KvElement* element, const arma::vec*, int, const arma::vec& N,
                                       const arma::vec&, double weight, arma::vec& rhs, arma::mat&, bool fillRhs, bool)
{
    // Only the right-hand side is filled; the matrix stays untouched, so the chemistry source is
    // explicit in the concentrations.
    if (fillRhs)
        Geochem::addReactionSource(*this, element, N, weight, rhs);
    return true;
}

bool KvpIphreeqcReaction::calcDerivedResults(bool)
{
    // Concentrations are copied before the mineral mass is filled.
    Geochem::copyConcentrations(*this);
    return fillElementalMass();
}

bool KvpIphreeqcReaction::fillElementalMass()
{
    Geochem::fillMineralMass(*this);
    return true;
}

void KvpIphreeqcReaction::getReactionValues(const KvElement* element, arma::vec& elementValues,
                                            arma::vec& speciesValues, int species) const
{
    Geochem::gatherComponent(elementValues, numSpecies(), species, Geochem::elementNodeCount(*this, element),
                             speciesValues);
}

void KvpIphreeqcReaction::getMineralValues(const KvElement* element, arma::vec& elementValues,
                                           arma::vec& componentValues, int component) const
{
    const KvValueAccessor* minerals = nodeAttrAc(Geochem::Mineral);
    // Without a Mineral node attribute the output is emptied instead of gathered.
    if (!minerals) {
        componentValues.reset();
        return;
    }
    // The component count comes from the attribute's value size, not from numSpecies as in
    // getReactionValues.
    Geochem::gatherComponent(elementValues, minerals->valueSize(), component, Geochem::elementNodeCount(*this, element),
                             componentValues);
}

void KvpIphreeqcReaction::FillElementalReaction(const KvElement* element, arma::vec& rhs, arma::vec& values,
                                                int species) const
{
    // Writes values into rhs for the one species at the element's nodes, with the same layout
    // getReactionValues reads.
    Geochem::scatterComponent(rhs, numSpecies(), species, Geochem::elementNodeCount(*this, element), values);
}

arma::vec KvpIphreeqcReaction::fillSolutionParameters(KvCellAccessor* accessor, const KvElement* element,
                                                      const arma::vec* naturalCoords, int point) const
{
    return Geochem::solutionParameters(accessor, element, naturalCoords, point);
}

arma::mat KvpIphreeqcReaction::fillEquilibriumParameters(KvCellAccessor* accessor, const KvElement* element,
                                                         const arma::vec* naturalCoords, int point) const
{
    return Geochem::equilibriumParameters(accessor, element, naturalCoords, point);
}
