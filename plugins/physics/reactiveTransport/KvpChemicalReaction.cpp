/*
 * Couples transport to PHREEQC chemistry node by node. Each call to chemistry builds a
 * Geochem::NodeChemistry over this plugin, its dialect and _negativeTotals, while the engine,
 * working folder and line buffer belong to the object. checkLoadedData claims the folder, loads
 * the database, optionally runs the boundary solution, then runs the initial node chemistry before
 * the base checks. Before each element loop the per-node step runs when it is due, and
 * reactionRate adds the resulting source to the right-hand side. The virtual create, run and save
 * members are the stage hooks that lambdas hand to runInitial and runSteps.
 */
#include "KvpChemicalReaction.h"

#include "geochemistry/GeochemMetaData.h"
#include "geochemistry/NodeChemistry.h"
#include "geochemistry/PhreeqcNumber.h"
#include "geochemistry/ReactionSource.h"

#include <cstdio>

Geochem::NodeChemistry KvpChemicalReaction::chemistry()
{
    return Geochem::NodeChemistry(*this, Geochem::chemicalReactionDialect, _negativeTotals);
}

KvpChemicalReaction::KvpChemicalReaction(KvSimulationData* simulationData, const QString& name, const QString& label,
                                         const KvLogCategory& logger)
    : KvpReactiveTransport(simulationData, name, label, logger)
{
}

KvpChemicalReaction::~KvpChemicalReaction()
{
    // The negative totals gathered over the run are reported when the plugin is destroyed.
    chemistry().reportNegativeTotals();
}

const char* KvpChemicalReaction::pluginType() const
{
    return "chemicalReaction";
}

const QMap<QString, QVariant>* KvpChemicalReaction::physicsMetaDataMap() const
{
    // Built once, on the first call, and shared by every instance.
    static const PhysicsMetaData::Map map =
        Geochem::geochemMetaData(*KvpReactiveTransport::physicsMetaDataMap(), Geochem::chemicalReactionDialect);
    return &map;
}

// ---- run cycle ----

bool KvpChemicalReaction::checkLoadedData()
{
    // The Alkalanity attribute decides whether the boundary solution is run. The chain stops at
    // the first failure, so the database loads before any engine run and the base checks come
    // last.
    const bool boundary = attribute(Geochem::AlkalanityAttribute).toBool();
    return _folder.claim(*this, boundary) && chemistry().loadDatabase(_engine) && (!boundary || runBCIPhreeqc())
           && runInitIphreeqcNodes() && KvpReactiveTransport::checkLoadedData();
}

bool KvpChemicalReaction::beforeElementStiffnessLoop(const KvpFemMatrixSet&, const KvpFemVectorSet& vectors)
{
    // When no chemistry step is due, the element loop goes ahead without running PHREEQC.
    return !chemistry().stepDue(vectors) || runIphreeqcNodes();
}

bool KvpChemicalReaction::runBCIPhreeqc()
{
    // A failed boundary run still passes when WorkingFolder::runFailed returns true. The
    // accumulated lines are cleared only after all three stages succeed.
    if (!createIPhreeqcBC(_engine)
        || !(runIPhreeqcBC(_engine) || Geochem::WorkingFolder::runFailed(*this, Geochem::WorkingFolder::BoundaryRun))
        || !saveIPhreeqcValuestoBCNode(_engine))
        return false;
    _engine.ClearAccumulatedLines();
    return true;
}

bool KvpChemicalReaction::runInitIphreeqcNodes()
{
    // The initial create hook returns nothing, so its wrapper always reports success.
    return chemistry().runInitial(_engine, {[this](int node) {
                                               createIPhreeqcIC(_engine, node);
                                               return true;
                                           },
                                           [this] { return runIPhreeqcIC(_engine); },
                                           [this](int node) { return saveIPhreeqcValuestoMeshIC(_engine, node); }});
}

bool KvpChemicalReaction::runIphreeqcNodes()
{
    return chemistry().runSteps(_engine, {[this](int node) { return createIPhreeqcInput(_engine, node); },
                                         [this] { return runIPhreeqc(_engine); },
                                         [this](int node) { return saveIPhreeqcValuestoNode(_engine, node); }});
}

bool KvpChemicalReaction::runIPhreeqcIC(IPhreeqc& engine)
{
    return chemistry().run(engine);
}

bool KvpChemicalReaction::runIPhreeqcBC(IPhreeqc& engine)
{
    return chemistry().run(engine);
}

bool KvpChemicalReaction::runIPhreeqc(IPhreeqc& engine)
{
    return chemistry().run(engine);
}

// ---- inputs ----

void KvpChemicalReaction::createIPhreeqcIC(IPhreeqc& engine, int node)
{
    chemistry().createInitial(engine, node);
}

bool KvpChemicalReaction::createIPhreeqcBC(IPhreeqc& engine)
{
    chemistry().createBoundary(engine);
    return true;
}

bool KvpChemicalReaction::createIPhreeqcInput(IPhreeqc& engine, int node)
{
    return chemistry().createStep(engine, node);
}

char* KvpChemicalReaction::intoLineBuffer(const std::string& text)
{
    // Copies at most the buffer's size, cutting longer text. Every concatenateChar returns this
    // same buffer, so each call overwrites the previous result.
    Geochem::copyBounded(text, lineBuffer, int(sizeof lineBuffer));
    return lineBuffer;
}

char* KvpChemicalReaction::concatenateChar(std::string a, std::string b, int n, std::string c)
{
    // n is written as decimal digits; for example, ("X", "Y", 3, "Z") gives "XY3Z".
    return intoLineBuffer(a + b + std::to_string(n) + c);
}

char* KvpChemicalReaction::concatenateChar(std::string a, double x, std::string b)
{
    return intoLineBuffer(Geochem::joined(a.c_str(), x, b.c_str()));
}

char* KvpChemicalReaction::concatenateChar(std::string a, double x, std::string b, double y)
{
    // y follows b directly in PHREEQC number form, with no separator added.
    return intoLineBuffer(Geochem::joined(a.c_str(), x, b.c_str()) + Geochem::phreeqcNumber(y));
}

char* KvpChemicalReaction::concatenateChar(std::string a, double x)
{
    return intoLineBuffer(Geochem::joined(a.c_str(), x));
}

char* KvpChemicalReaction::concatenateChar(std::string a, arma::vec v)
{
    // Each element is written with "%f" and a trailing space; for example, {1, 2.5} appends
    // "1.000000 2.500000 ".
    for (double x : v) {
        char number[32];
        std::snprintf(number, sizeof number, "%f ", x);
        a += number;
    }
    return intoLineBuffer(a);
}

// ---- results ----

bool KvpChemicalReaction::saveIPhreeqcValuestoMeshIC(IPhreeqc& engine, int node)
{
    return chemistry().saveInitial(engine, node);
}

bool KvpChemicalReaction::saveIPhreeqcValuestoBCNode(IPhreeqc& engine)
{
    return chemistry().saveBoundary(engine, boundarySpeciesValues);
}

bool KvpChemicalReaction::saveIPhreeqcValuestoNode(IPhreeqc& engine, int node)
{
    return chemistry().saveStep(engine, node);
}

// ---- source term and derived results ----

bool KvpChemicalReaction::reactionRate(const KvElement* element, const arma::vec*, int, const arma::vec& N,
                                       const arma::vec&, double weight, arma::vec& rhs, arma::mat&, bool fillRhs, bool)
{
    // Only the right-hand side is filled; the matrix, the point and the nodal values are ignored.
    if (fillRhs)
        Geochem::addReactionSource(*this, element, N, weight, rhs);
    return true;
}

bool KvpChemicalReaction::calcDerivedResults(bool)
{
    Geochem::copyConcentrations(*this);
    return true;
}

void KvpChemicalReaction::getReactionValues(const KvElement* element, arma::vec& elementValues,
                                            arma::vec& speciesValues, int species) const
{
    // Picks one species out of elementValues, which spans numSpecies() species over the element's
    // node count.
    Geochem::gatherComponent(elementValues, numSpecies(), species, Geochem::elementNodeCount(*this, element),
                             speciesValues);
}

void KvpChemicalReaction::FillElementalReaction(const KvElement* element, arma::vec& rhs, arma::vec& values,
                                                int species) const
{
    // The reverse of getReactionValues: writes one species' values back into rhs using the same
    // layout.
    Geochem::scatterComponent(rhs, numSpecies(), species, Geochem::elementNodeCount(*this, element), values);
}

arma::vec KvpChemicalReaction::fillSolutionParameters(KvCellAccessor* accessor, const KvElement* element,
                                                      const arma::vec* naturalCoords, int point) const
{
    return Geochem::solutionParameters(accessor, element, naturalCoords, point);
}

arma::mat KvpChemicalReaction::fillEquilibriumParameters(KvCellAccessor* accessor, const KvElement* element,
                                                         const arma::vec* naturalCoords, int point) const
{
    return Geochem::equilibriumParameters(accessor, element, naturalCoords, point);
}
