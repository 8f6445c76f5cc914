#pragma once

#include "GeochemDialect.h"
#include "NegativeTotals.h"

#include <armadillo>

#include <QCoreApplication>

#include <functional>
#include <initializer_list>

class KvValueAccessor;
class KvpFemVectorSet;
class KvpReactiveTransport;

// The chemistry of the mesh nodes that both geochemical models run through their engine:
// the database, the inputs built from the node's attributes, the runs with their error
// reports, the saves of a run's record into the node attributes, and the loops over the nodes.
//
// Per node the models keep, by node-attribute index: 0 the reaction rates, 1 the
// concentrations the chemistry last saw, 2 and 3 the saturation indices, 6 and 7 the
// equilibrium phases, 8 and 9 the kinetic reactants, 10 the porosity triple after a step and
// 11 the one before it, 12 the kinetic control. A step's source is the change the engine made to
// what the step input handed it (the six-digit numbers of its text), so that the rounding of the
// text is no source. A total below zero goes to the engine as zero and stays in the transport;
// the model's NegativeTotals count the amount.
namespace Geochem {

class NodeChemistry
{
    Q_DECLARE_TR_FUNCTIONS(Geochem)

public:
    NodeChemistry(KvpReactiveTransport& physics, const Dialect& dialect, NegativeTotals& negativeTotals);

    // Loads the database that "iPhreeqcDataBase" names, resolved from the model's folder.
    bool loadDatabase(IPhreeqc& engine) const;
    // Runs the accumulated input. Both read and write numbers with a decimal point, whatever the
    // process's locale.
    bool run(IPhreeqc& engine) const;

    // The inputs: the initial condition of a node and the boundary solution switch the
    // engine's files on; a step input needs the node's values (false when they are too few).
    void createInitial(IPhreeqc& engine, int node) const;
    void createBoundary(IPhreeqc& engine) const;
    bool createStep(IPhreeqc& engine, int node) const;

    // The saves of the last run's record.
    bool saveInitial(IPhreeqc& engine, int node) const;
    bool saveStep(IPhreeqc& engine, int node) const;
    bool saveBoundary(IPhreeqc& engine, arma::vec& boundarySpeciesValues) const;

    // The operations a loop calls per node, the models' own.
    struct NodeRun {
        std::function<bool(int)> create;
        std::function<bool()> run;
        std::function<bool(int)> save;
    };
    // Every node in order: build, run, save, empty the input. The first failure ends the loop,
    // and so does an interruption the host asks for, before a node.
    bool runInitial(IPhreeqc& engine, const NodeRun& operations) const;
    // The same for a step; under "Kinetics" a node whose kinetic control is below its first
    // mineral value is not run: it keeps its values and gets zero rates.
    bool runSteps(IPhreeqc& engine, const NodeRun& operations) const;

    // The run's amounts below zero handed as zero, logged on level 3 when there were any.
    void reportNegativeTotals() const;

    // A step is due when vector 0 is in use and the step dt = t - tp is positive and finite,
    // with t >= dt.
    bool stepDue(const KvpFemVectorSet& vectors) const;

private:
    int numNodes() const;
    double setting(int index) const;
    // count number attributes from firstIndex on.
    Settings settings(int firstIndex, int count) const;
    std::string reactionType() const;
    double timeStep() const;
    bool failed(const QString& text) const;
    bool engineFailed(IPhreeqc& engine, const char* message) const;
    // The accessor of a node attribute holding size values per node (at least size when
    // reading only); null when it is missing or holds another number, the latter with a message.
    KvValueAccessor* nodeValues(int id, int size, bool readOnly) const;
    // Values for node attributes, written only when every attribute holds their size.
    struct NodeWrite {
        int id;
        const arma::vec& values;
    };
    bool writeNodeValues(int node, std::initializer_list<NodeWrite> writes) const;
    // The values a step input of the node is built from; false when they are too few.
    bool stepValues(int node, StepValues& v) const;
    bool readNodeRecord(IPhreeqc& engine, RecordRows rows, int node, arma::vec& record) const;
    bool readNodeWater(IPhreeqc& engine, int node, double& kilograms) const;
    // Node attribute "pH" takes the pH of a run's record (when it holds one value per node).
    void savePH(int node, const arma::vec& record) const;
    // Whether the host asks to stop before node, logged when so.
    bool interrupted(int node) const;
    // The node's run; when it fails, whether its files were the cause (WorkingFolder).
    bool ran(const NodeRun& operations, int node) const;
    bool nodeRuns(const std::string& type, int node, bool& runs) const;
    bool clearRates(int node) const;
    // The porosity triple after a step from the one before it (previous); when the update is not
    // defined for it, the node's porosity as it was, with a level-2 message; empty on failure.
    arma::vec porosityOfStep(const arma::vec& now, const arma::vec& before, const arma::vec& previous, int node) const;
    // The totals below zero in the concentrations a node's step started from: the amount is the
    // concentration times the node's water, "Porosity" times its volume.
    void countNegativeTotals(int node, const arma::vec& before) const;

    KvpReactiveTransport& _physics;
    const Dialect& _dialect;
    NegativeTotals& _negativeTotals;
};

} // namespace Geochem
