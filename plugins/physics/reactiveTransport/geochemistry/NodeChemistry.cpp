/*
 * Carries each node's geochemistry between the reactive-transport physics and an IPhreeqc engine.
 * Inputs are built from the physics' attributes and node records, the engine runs them, and the
 * selected-output record is mapped back into node attributes and state variable "C". runInitial
 * and runSteps drive a per-node cycle of create, run and save through a NodeRun, clearing the
 * accumulated input after every node. A Dialect chooses the input style, the record rows read and
 * where engine errors go. Negative totals seen before a step are tallied in the shared
 * NegativeTotals.
 */
#include "NodeChemistry.h"

#include "CNumericLocale.h"
#include "KvElementMesh.h"
#include "KvSimulationData.h"
#include "KvValueAccessor.h"
#include "KvpFemVectorSet.h"
#include "KvpReactiveTransport.h"
#include "ReactionSource.h"
#include "ResultMapping.h"
#include "WorkingFolder.h"

#include <QFile>

#include <cmath>
#include <iostream>

namespace Geochem {

namespace {
const char* const DatabaseError = QT_TRANSLATE_NOOP("Geochem", "Error loading IPhreeqc database: %1");
const char* const RunError = QT_TRANSLATE_NOOP("Geochem", "Error executing IPhreeqc: %1");

// Copies count values from the node's entry into a new vector, so the accessor must hold at least
// count values per node.
arma::vec valuesOf(const KvValueAccessor* accessor, int node, int count)
{
    const double* values = accessor->value(node);
    return arma::vec(values, arma::uword(count));
}
}

// chemicalReaction has a boundary solution, no mineral mass, errors printed on standard output,
// and reads all rows. iphreeqc reads the last row of an initial record and the first row of a step
// record.
const Dialect chemicalReactionDialect = {&chemicalReactionStyle, true, false, true, RecordRows::All, RecordRows::All};
const Dialect iphreeqcDialect = {&iphreeqcStyle, false, true, false, RecordRows::Last, RecordRows::First};

NodeChemistry::NodeChemistry(KvpReactiveTransport& physics, const Dialect& dialect, NegativeTotals& negativeTotals)
    : _physics(physics), _dialect(dialect), _negativeTotals(negativeTotals)
{
}

int NodeChemistry::numNodes() const
{
    // Without a mesh there are no nodes, so both loops return true without running anything.
    return _physics.mesh() ? _physics.mesh()->numNodes() : 0;
}

double NodeChemistry::setting(int index) const
{
    return _physics.attribute(index).toDouble();
}

// Fills count consecutive attributes from firstIndex; count must not exceed the Settings size.
// Unused slots stay zero.
Settings NodeChemistry::settings(int firstIndex, int count) const
{
    Settings s{};
    for (int i = 0; i < count; ++i)
        s[size_t(i)] = setting(firstIndex + i);
    return s;
}

std::string NodeChemistry::reactionType() const
{
    return _physics.attribute(ReactionTypeAttribute).toString().toStdString();
}

double NodeChemistry::timeStep() const
{
    const KvSimulationData* simulation = _physics.simulationData();
    // Example: current time 120 and previous time 100 give a step of 20.
    return simulation->currentTime() - simulation->previousTime();
}

bool NodeChemistry::failed(const QString& text) const
{
    _physics.logger().log(KvLogCategory::Failure, text);
    return false;
}

// Always returns false, so callers can write `ok || engineFailed(...)`. With
// errorsOnStandardOutput, the engine's text goes to std::cout and nothing is logged.
bool NodeChemistry::engineFailed(IPhreeqc& engine, const char* message) const
{
    if (!_dialect.errorsOnStandardOutput)
        return failed(tr(message).arg(QString::fromUtf8(engine.GetErrorString())));
    std::cout << engine.GetErrorString() << std::endl;
    return false;
}

// ---- database and runs ----

bool NodeChemistry::loadDatabase(IPhreeqc& engine) const
{
    const QString name = _physics.attribute(DataBaseAttribute).toString();
    // The attribute holds a name that the simulation path resolves; encodeName turns it into the
    // file system's encoding.
    const QByteArray file = QFile::encodeName(_physics.simulationData()->path().translatePath(name));
    // Loading parses the database's numbers, so the C numeric locale is held until the call
    // returns.
    const CNumericLocale numbers;
    return engine.LoadDatabase(file.constData()) == 0 || engineFailed(engine, DatabaseError);
}

bool NodeChemistry::run(IPhreeqc& engine) const
{
    const CNumericLocale numbers;
    return engine.RunAccumulated() == 0 || engineFailed(engine, RunError);
}

// ---- inputs ----

void NodeChemistry::createInitial(IPhreeqc& engine, int node) const
{
    switchFilesOn(engine);
    accumulate(engine,
               initialInput(node, reactionType(), settings(_dialect.firstSetting(), NumSettings), *_dialect.input));
}

void NodeChemistry::createBoundary(IPhreeqc& engine) const
{
    switchFilesOn(engine);
    // Boundary settings start right after Porosity: 7 + 21 = 28 for chemicalReaction.
    accumulate(engine, boundaryInput(settings(_dialect.firstSetting() + NumSettings, NumSolutionSettings)));
}

bool NodeChemistry::stepValues(int node, StepValues& v) const
{
    // Each accessor is looked up only when the one before succeeded, so at most one size mismatch
    // is logged.
    const KvValueAccessor* concentrations = nodeValues(IonSolCompanion, NumSpecies, true);
    const KvValueAccessor* minerals = concentrations ? nodeValues(Mineral, NumPhaseValues, true) : nullptr;
    const KvValueAccessor* phases = minerals ? nodeValues(EqRxn, NumPhaseValues, true) : nullptr;
    if (!phases)
        return false;
    v.concentrations = valuesOf(concentrations, node, NumSpecies);
    v.minerals = valuesOf(minerals, node, NumPhaseValues);
    v.phases = valuesOf(phases, node, NumPhaseValues);
    v.dt = timeStep();
    return true;
}

bool NodeChemistry::createStep(IPhreeqc& engine, int node) const
{
    StepValues v;
    if (!stepValues(node, v))
        return false;
    // A failure of stepValues has already been logged by nodeValues.
    accumulate(engine, stepInput(node, reactionType(), v, *_dialect.input));
    return true;
}

// ---- saves ----

KvValueAccessor* NodeChemistry::nodeValues(int id, int size, bool readOnly) const
{
    KvValueAccessor* accessor = _physics.nodeAttrAc(id);
    // A missing attribute returns null without a log entry; only a size mismatch is reported.
    if (!accessor)
        return nullptr;
    const int held = accessor->valueSize();
    // Reads may use a wider record: asking for 4 values from a 7-value attribute passes. Writes
    // need the exact size.
    if (held == size || (readOnly && held > size))
        return accessor;
    failed(tr("%1: Node attribute \"%2\" holds %3 values per node; the geochemical model needs %4.")
               .arg(_physics.pluginName(), nodeAttributeNames[id / 2])
               .arg(held)
               .arg(size));
    return nullptr;
}

bool NodeChemistry::writeNodeValues(int node, std::initializer_list<NodeWrite> writes) const
{
    std::vector<KvValueAccessor*> accessors;
    // Every accessor is checked before anything is written, so a mismatch leaves the node
    // unchanged.
    for (const NodeWrite& w : writes) {
        accessors.push_back(nodeValues(w.id, int(w.values.n_elem), false));
        if (!accessors.back())
            return false;
    }
    auto accessor = accessors.begin();
    for (const NodeWrite& w : writes)
        (*accessor++)->setValue(node, w.values.memptr());
    return true;
}

bool NodeChemistry::readNodeRecord(IPhreeqc& engine, RecordRows rows, int node, arma::vec& record) const
{
    return readRecord(engine, rows, NodeColumns, record)
           || failed(tr("Error retrieving IPhreeqc data for node %1").arg(node));
}

bool NodeChemistry::readNodeWater(IPhreeqc& engine, int node, double& kilograms) const
{
    return readWaterMass(engine, kilograms) || failed(tr("Error retrieving IPhreeqc data for node %1").arg(node));
}

bool NodeChemistry::saveInitial(IPhreeqc& engine, int node) const
{
    arma::vec record;
    if (!readNodeRecord(engine, _dialect.initialRows, node, record))
        return false;
    KvValueAccessor* concentrations = _physics.svAc(0);
    // State variable "C" must hold exactly NumSpecies values, because the ions are written into it
    // whole.
    if (!concentrations || concentrations->valueSize() != NumSpecies)
        return failed(tr("%1: State variable \"C\" holds %2 species; the geochemical model exchanges %3.")
                          .arg(_physics.pluginName())
                          .arg(concentrations ? concentrations->valueSize() : 0)
                          .arg(NumSpecies));
    const NodeRecord r = mapRecord(record, true);
    // The step reads the phases and reactants from 6 and 8: they start as the companions do.
    if (!writeNodeValues(node, {{IonSolCompanion, r.ions},
                                {MineralCompanion, r.reactants},
                                {Mineral, r.reactants},
                                {EqRxnCompanion, r.phases},
                                {EqRxn, r.phases},
                                {SIndexCompanion, r.indices}}))
        return false;
    // The state variable gets the same ions as the IonSol companion, so the first step starts from
    // what the chemistry produced.
    concentrations->setValue(node, r.ions.memptr());
    savePH(node, record);
    return true;
}

bool NodeChemistry::saveStep(IPhreeqc& engine, int node) const
{
    arma::vec record;
    double water = 0.0;
    StepValues before;
    // The record, the water mass and the pre-step values are all read before any write. A failure
    // at any point leaves the node as it was.
    if (!readNodeRecord(engine, _dialect.stepRows, node, record) || !readNodeWater(engine, node, water)
        || !stepValues(node, before))
        return false;
    const KvValueAccessor* porosityBefore = nodeValues(PoroMCompanion, NumPorosityValues, true);
    if (!porosityBefore)
        return false;
    const NodeRecord r = mapRecord(record, false);
    // The chemistry's change is measured from what the engine was handed, in its unit, so that
    // neither the rounding of the input text nor the water the reactions take or give is a source.
    const StepValues handed = handedValues(before, reactionKind(reactionType(), _dialect.input->alkalinityForm));
    const arma::vec now = totalsInSolution(r.ions, water);
    // Negative totals are counted from the pre-step concentrations, which still hold the
    // transport's values below zero.
    countNegativeTotals(node, before.concentrations);
    const arma::vec rates =
        reactionRates(now, handed.concentrations, setting(_dialect.firstSetting() + Porosity), timeStep());
    const arma::vec porosity =
        porosityOfStep(now, handed.concentrations, valuesOf(porosityBefore, node, NumPorosityValues), node);
    // An empty porosity means PoroM could not be read back in porosityOfStep; nothing is written
    // for this node.
    if (porosity.is_empty())
        return false;
    if (!writeNodeValues(node, {{IonSol, rates},
                                {SIndex, r.indices},
                                {Mineral, carriedAmounts(r.reactants, before.minerals, handed.minerals)},
                                {EqRxn, carriedAmounts(r.phases, before.phases, handed.phases)},
                                {PoroM, porosity}}))
        return false;
    savePH(node, record);
    return true;
}

void NodeChemistry::countNegativeTotals(int node, const arma::vec& before) const
{
    for (int k = 0; k < NumTotals; ++k) {
        // Written as !(x < 0) so that a NaN concentration is skipped too.
        if (!(before(arma::uword(k)) < 0.0))
            continue;
        if (_negativeTotals.nodeWater().is_empty())
            _negativeTotals.setNodeWater(setting(_dialect.firstSetting() + Porosity) * nodeVolumes(_physics));
        // Example: water 0.6 and a concentration of -0.5 give an amount of 0.3 mol.
        _negativeTotals.add(k, node, -before(arma::uword(k)) * _negativeTotals.nodeWater()(arma::uword(node)));
    }
}

void NodeChemistry::reportNegativeTotals() const
{
    if (_negativeTotals.any())
        _physics.logger().log(KvLogCategory::Info,
                              tr("%1: Totals below zero handed to the chemistry as zero over the run (the transport keeps them): %2")
                                  .arg(_physics.pluginName(), _negativeTotals.summary()));
}

void NodeChemistry::savePH(int node, const arma::vec& record) const
{
    KvValueAccessor* pH = _physics.nodeAttrAc(PHNode);
    // Index 6 holds log10 of the H+ activity, so -7.2 gives a pH of 7.2.
    const double value = -record(NumSpecies - 1);  // the record holds log10 of the H+ activity
    // A missing or wider pH attribute is skipped without a log entry.
    if (pH && pH->valueSize() == 1)
        pH->setValue(node, &value);
}

arma::vec NodeChemistry::porosityOfStep(const arma::vec& now, const arma::vec& before, const arma::vec& previous,
                                        int node) const
{
    if (porosityCanStep(previous(0)))
        return porosityAfterStep(now, before, previous, timeStep());
    // The refusal is only traced. The current PoroM values are returned so that the write keeps
    // them; the result is empty when PoroM cannot be read.
    _physics.logger().log(KvLogCategory::Trace,
                          tr("%1: Porosity %2 of node %3 before the step is not between 0 and 1; the porosity is left "
                             "as it was.")
                              .arg(_physics.pluginName(), QString::number(previous(0), 'g', 6))
                              .arg(node + 1));
    const KvValueAccessor* current = nodeValues(PoroM, NumPorosityValues, true);
    return current ? valuesOf(current, node, NumPorosityValues) : arma::vec();
}

bool NodeChemistry::saveBoundary(IPhreeqc& engine, arma::vec& boundarySpeciesValues) const
{
    arma::vec record;
    if (!readRecord(engine, RecordRows::All, BoundaryColumns, record))
        return failed(tr("Error retrieving IPhreeqc data for the boundary solution"));
    const int n = _physics.numSpecies();
    // The boundary record has 7 columns, so at most 7 species can be taken from it.
    if (n > BoundaryColumns)
        return failed(tr("%1: State variable \"C\" holds %2 species; the boundary solution gives %3.")
                          .arg(_physics.pluginName())
                          .arg(n)
                          .arg(BoundaryColumns));
    boundarySpeciesValues = boundaryValues(record, n);
    return true;
}

// ---- loops ----

bool NodeChemistry::interrupted(int node) const
{
    // Checked before each node; the nodes after an interruption keep their previous values.
    if (!_physics.simulationData()->interruptRequested())
        return false;
    _physics.logger().log(KvLogCategory::Info, tr("%1: The chemistry was interrupted before node %2 of %3")
                                                   .arg(_physics.pluginName())
                                                   .arg(node + 1)
                                                   .arg(numNodes()));
    return true;
}

bool NodeChemistry::ran(const NodeRun& operations, int node) const
{
    // When the run fails, WorkingFolder::runFailed decides the result.
    return operations.run() || WorkingFolder::runFailed(_physics, node);
}

bool NodeChemistry::runInitial(IPhreeqc& engine, const NodeRun& operations) const
{
    for (int node = 0; node < numNodes(); ++node) {
        if (interrupted(node) || !operations.create(node) || !ran(operations, node) || !operations.save(node))
            return false;
        // Clears the accumulated input so the next node's input starts empty.
        engine.ClearAccumulatedLines();
    }
    return true;
}

bool NodeChemistry::runSteps(IPhreeqc& engine, const NodeRun& operations) const
{
    const std::string type = reactionType();
    // A step redone from the same previous time replaces that step's negative tally instead of
    // adding to it.
    _negativeTotals.beginStep(_physics.simulationData()->previousTime());
    for (int node = 0; node < numNodes(); ++node) {
        bool runs = true;
        if (interrupted(node) || !operations.create(node) || !nodeRuns(type, node, runs))
            return false;
        // A Kinetics node that does not run gets zero rates instead of keeping old ones.
        if (runs ? !(ran(operations, node) && operations.save(node)) : !clearRates(node))
            return false;
        engine.ClearAccumulatedLines();
    }
    return true;
}

bool NodeChemistry::nodeRuns(const std::string& type, int node, bool& runs) const
{
    runs = true;
    // Only the Kinetics type can skip a node; every other type runs each node.
    if (type != KineticsType)
        return true;
    const KvValueAccessor* minerals = nodeValues(Mineral, 1, true);
    const KvValueAccessor* control = minerals ? nodeValues(KinCtr, 1, true) : nullptr;
    if (!control)
        return false;
    // Example: a control value of 0.5 and a first mineral value of 0.2 let the node run; with 0.1
    // it is skipped.
    runs = control->value(node)[0] >= minerals->value(node)[0];
    return true;
}

bool NodeChemistry::clearRates(int node) const
{
    KvValueAccessor* rates = _physics.nodeAttrAc(IonSol);
    if (!rates)
        return false;
    // The zeros are sized to whatever the rate attribute holds per node.
    const std::vector<double> zeros(size_t(rates->valueSize()), 0.0);
    return rates->setValue(node, zeros.data());
}

bool NodeChemistry::stepDue(const KvpFemVectorSet& vectors) const
{
    const KvSimulationData* simulation = _physics.simulationData();
    const double t = simulation->currentTime();
    const double dt = t - simulation->previousTime();
    // Requires vector 0 in use and a positive finite step. t >= dt means the previous time is at
    // least 0: t = 100 with a previous time of 80 qualifies, while a previous time of -5 does not.
    return vectors.inUse(0) && t >= dt && dt > 0.0 && std::isfinite(dt);
}

} // namespace Geochem
