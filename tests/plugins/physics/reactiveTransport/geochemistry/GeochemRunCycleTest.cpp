// The run cycle of the geochemical models on the scripted engine: the database and initial
// runs of checkLoadedData, the boundary run, the step condition and loop, their stop rules and
// messages, and one step through the host's process.
#include "GeochemFixture.h"
#include "KvElementMesh.h"
#include "KvpChemicalReaction.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemProcess.h"
#include "KvValueAccessor.h"
#include "KvpFemVectorSet.h"
#include "LogCapture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

namespace {
enum { IonSol = 0, IonSolCompanion = 1, SIndex = 2, EqRxn = 6, Mineral = 8, KinCtr = 12 };
const GeochemFixture::Model models[] = {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc};

// Record the scripted engine returns for every initial node run; it is read entry by entry, with
// entries 0 to 6 matching the seven concentrations and entries 7 to 16 read back by the step tests
// as node values.
const std::vector<double> initialRecord = {0.001, 0.002, 0.0005, 0.003, 0, 0.0004, -7,    10, 0.01,
                                           1,     -0.02, 0.1,    -0.3,  0.05, -1e-6, 0.02, -2e-6};
// Concentrations the tests expect after a node is run on initialRecord: each of the first six is
// 1000 times the record's entry, and 1e-7 is 10 to the record's -7.
const std::vector<double> initialIons = {1, 2, 0.5, 3, 0, 0.4, 1e-7};

// The record of a step in which Ca rose by 0.5 mol/m3.
std::vector<double> stepRecord()
{
    std::vector<double> r = initialRecord;
    r[0] = 0.0015;
    // Entry 11 is what the step tests read back as the first SIndex value of every node that ran.
    r[11] = 0.7;
    return r;
}

// What the engine wrote to standard output while alive.
class StandardOutput
{
public:
    // Swaps std::cout's buffer for the string stream's and keeps the old one; _text is declared
    // before _previous, so it is already constructed when its buffer is taken here.
    StandardOutput() : _previous(std::cout.rdbuf(_text.rdbuf())) {}
    // The destructor body runs before _text is destroyed, so std::cout gets its old buffer back
    // while the captured one still exists.
    ~StandardOutput() { std::cout.rdbuf(_previous); }
    std::string text() const { return _text.str(); }

private:
    std::ostringstream _text;
    std::streambuf* _previous;
};

// A scripted run reporting one error; the chemical-reaction model is expected to print its text,
// and IPhreeqc to log it after a prefix.
ScriptedRun failingRun(const std::string& text)
{
    ScriptedRun run;
    run.errors = 1;
    run.errorText = text;
    return run;
}

long count(const std::vector<std::string>& calls, const std::string& call)
{
    return std::count(calls.begin(), calls.end(), call);
}

// The node of an input, from its dump file line.
std::string dumpLine(const std::vector<std::string>& input)
{
    // compare(0, 14, ...) matches only the 14-character prefix, so the node number and extension
    // after it stay in the returned line.
    for (const std::string& line : input)
        if (line.compare(0, 14, "-file reaction") == 0)
            return line;
    // An empty string equals no expected "-file reactionN.dmp", so an input without a dump line
    // fails the check.
    return std::string();
}

GeochemSetup setupWith(const QString& attributes, int cells = 1)
{
    GeochemSetup setup;
    setup.attributes = attributes;
    setup.cells = cells;
    return setup;
}

// A fixture whose initial runs are done; the engine then serves stepRecord for every run.
void initialise(GeochemFixture& fixture)
{
    // Returns void because ASSERT_TRUE returns from the enclosing function; the initial runs get
    // initialRecord, and every later run gets stepRecord.
    fixture.engine().fallback = Scripted::nodeRun(initialRecord);
    ASSERT_TRUE(fixture.physics().checkLoadedData());
    fixture.engine().fallback = Scripted::nodeRun(stepRecord());
    // Clearing leaves only the step's own inputs and calls, so the counts in the step tests start
    // from zero.
    fixture.engine().inputs.clear();
    fixture.engine().calls.clear();
}

// Sets the current time t and the previous time tp, then prepares the element loop; the
// StepCondition cases show the chemistry runs here only for a positive, finite t - tp with vector
// 0 in use.
bool step(GeochemFixture& fixture, double t, double tp, const KvpFemVectorSet& vectors)
{
    fixture.simulation().setTimes(t, tp);
    return fixture.physics().beforeElementStiffnessLoop(KvpFemMatrixSet({0, 1}), vectors);
}
}

TEST(CheckLoadedData, LoadsTheDatabaseOnceThenRunsEveryNodeInOrder)
{
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model);
        // The database name is joined to this base directory, giving the path in the expected
        // LoadDatabase call.
        fixture.simulation().path().setBaseDirectory("/data/model");
        fixture.engine().fallback = Scripted::nodeRun(initialRecord);
        ASSERT_TRUE(fixture.physics().checkLoadedData());
        const IPhreeqc::Impl& engine = fixture.engine();
        EXPECT_EQ(engine.calls.front(), "LoadDatabase /data/model/carbonate.dat");
        EXPECT_EQ(count(engine.calls, "LoadDatabase /data/model/carbonate.dat"), 1);
        // One input per node of the default single-cell mesh, in node order, as the dump file
        // names show.
        ASSERT_EQ(engine.inputs.size(), 4u);
        for (int node = 0; node < 4; ++node) {
            EXPECT_EQ(dumpLine(engine.inputs[size_t(node)]), "-file reaction" + std::to_string(node) + ".dmp");
            EXPECT_EQ(fixture.concentrations(node), initialIons);
        }
        // Each node: switches, its lines, the run, then its input emptied.
        EXPECT_EQ(count(engine.calls, "RunAccumulated"), 4);
        EXPECT_EQ(count(engine.calls, "ClearAccumulatedLines"), 4);
        // A clear as the very last call shows node 3's lines are emptied too, so nothing stays
        // accumulated after the loop.
        EXPECT_EQ(engine.calls.back(), "ClearAccumulatedLines");
        // Both output switches come straight after the load, before the first node's lines.
        EXPECT_EQ(engine.calls[1], "SetSelectedOutputFileOn 1");
        EXPECT_EQ(engine.calls[2], "SetDumpFileOn 1");
        EXPECT_TRUE(engine.selectedOutputFileOn && engine.dumpFileOn);
    }
}

TEST(CheckLoadedData, DatabasePathKeepsItsCharacters)
{
    GeochemFixture fixture(GeochemFixture::Iphreeqc, setupWith("iPhreeqcDataBase = 'Kärnten/Ωmega.dat'"));
    fixture.simulation().path().setBaseDirectory("/data");
    fixture.engine().fallback = Scripted::nodeRun(initialRecord);
    ASSERT_TRUE(fixture.physics().checkLoadedData());
    // The file system's encoding (UTF-8 here), not Latin-1, which has no Omega.
    const QString path = QString::fromUtf8("/data/Kärnten/Ωmega.dat");
    EXPECT_EQ(fixture.engine().calls.front(), "LoadDatabase " + QFile::encodeName(path).toStdString());
    // Latin-1 has no Omega, so toLatin1 substitutes a character there and the result cannot equal
    // the file-system encoded path.
    EXPECT_NE(fixture.engine().calls.front(), "LoadDatabase " + path.toLatin1().toStdString());
}

TEST(CheckLoadedData, TransportChecksComeAfterTheInitialRuns)
{
    GeochemSetup setup;
    // k is a vector, which the transport rejects as a retardation coefficient.
    setup.properties = "D = 1e-9, k = {1, 2}, phi = 0.3, h = 1, v = {0, 0}";
    GeochemFixture fixture(GeochemFixture::ChemicalReaction, setup);
    ASSERT_TRUE(fixture.loaded());
    fixture.engine().fallback = Scripted::nodeRun(initialRecord);
    LogCapture log("ReactiveTransport.*");
    EXPECT_FALSE(fixture.physics().checkLoadedData());
    // All four initial inputs exist despite the false return, so the chemistry runs come before
    // the transport checks.
    EXPECT_EQ(fixture.engine().inputs.size(), 4u);
    EXPECT_EQ(log.texts("ReactiveTransport.4"),
              QStringList{"ReactiveTransport: Invalid retardation coefficient property. Expecting a scalar value"});
}

TEST(CheckLoadedData, BoundarySolutionRunsFirstOnlyForChemicalReactionWithAlkalanity)
{
    const struct
    {
        GeochemFixture::Model model;
        const char* alkalanity;
        size_t inputs;
    } cases[] = {
        {GeochemFixture::ChemicalReaction, "true", 5},
        {GeochemFixture::ChemicalReaction, "false", 4},
        {GeochemFixture::Iphreeqc, "true", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alkalanity);
        GeochemSetup setup = setupWith(QString("Alkalanity = %1").arg(c.alkalanity));
        setup.bc = "{ type = 'node concentration', nodes = 'xmin', C = {0, 0, 0, 0, 0, 0, 0} }";
        GeochemFixture fixture(c.model, setup);
        ASSERT_TRUE(fixture.loaded());
        ScriptedRun boundary;
        boundary.table = Scripted::boundaryTable({0, 0.002, 0.001, 0, 0, 0, -7});
        // Only the case expecting a boundary run queues the boundary table; the others are served
        // by the fallback alone.
        if (c.inputs == 5)
            fixture.engine().queue.push_back(boundary);
        fixture.engine().fallback = Scripted::nodeRun(initialRecord);
        ASSERT_TRUE(fixture.physics().checkLoadedData());
        const IPhreeqc::Impl& engine = fixture.engine();
        ASSERT_EQ(engine.inputs.size(), c.inputs);
        const bool boundaryRun = c.inputs == 5;
        // A boundary input ends with "END" and a node input with "END " (trailing space), so the
        // first input's last line tells which ran first.
        EXPECT_EQ(engine.inputs.front().back(), boundaryRun ? "END" : "END ");
        EXPECT_EQ(dumpLine(engine.inputs.back()), "-file reaction3.dmp");
        QList<int> nodes, dofs;
        QList<double> values;
        bool flag = false;
        fixture.physics().fixedNodalDofsBc(nodes, dofs, values, &flag);
        // 14 is seven species at each of two xmin nodes; IPhreeqc without a boundary run
        // prescribes none, while the chemical-reaction model with Alkalanity false still gives 14.
        EXPECT_EQ(values.size(), boundaryRun ? 14 : (c.model == GeochemFixture::Iphreeqc ? 0 : 14));
        // The boundary table scaled as initialRecord is: 0.002 and 0.001 become 2 and 1, and -7
        // becomes 1e-7; only the first node's seven values are compared.
        const double prescribed[] = {0, 2, 1, 0, 0, 0, 1e-7};
        for (int i = 0; boundaryRun && i < 7; ++i)
            EXPECT_NEAR(values[i], prescribed[i], 1e-15);
    }
}

TEST(CheckLoadedData, UnloadableDatabaseStopsBeforeAnyRun)
{
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model);
        fixture.engine().loadErrors = 1;
        fixture.engine().loadErrorText = "ERROR: Could not open data base file, carbonate.dat.\n";
        LogCapture log("ReactiveTransport.*");
        StandardOutput output;
        EXPECT_FALSE(fixture.physics().checkLoadedData());
        EXPECT_TRUE(fixture.engine().inputs.empty());
        EXPECT_EQ(count(fixture.engine().calls, "AccumulateLine"), 0);
        if (model == GeochemFixture::ChemicalReaction) {
            // The chemical-reaction model prints the engine text plus one more newline and logs
            // nothing; IPhreeqc prints nothing and logs on ReactiveTransport.4.
            EXPECT_EQ(output.text(), "ERROR: Could not open data base file, carbonate.dat.\n\n");
            EXPECT_TRUE(log.texts().isEmpty());
        } else {
            EXPECT_EQ(output.text(), "");
            EXPECT_EQ(log.texts("ReactiveTransport.4"),
                      QStringList{"Error loading IPhreeqc database: ERROR: Could not open data base file, carbonate.dat.\n"});
        }
    }
}

TEST(CheckLoadedData, FailingInitialRunStopsTheLoopWithTheNodesBeforeItStored)
{
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model);
        IPhreeqc::Impl& engine = fixture.engine();
        // Nodes 0 and 1 succeed and node 2 fails; node 3 would be served by the fallback if the
        // loop went on.
        engine.queue = {Scripted::nodeRun(initialRecord), Scripted::nodeRun(initialRecord), failingRun("ERROR: boom")};
        engine.fallback = Scripted::nodeRun(initialRecord);
        LogCapture log("ReactiveTransport.*");
        StandardOutput output;
        EXPECT_FALSE(fixture.physics().checkLoadedData());
        EXPECT_EQ(engine.inputs.size(), 3u);
        // Only the two successful nodes have their lines cleared; node 2's stay accumulated after
        // its failure.
        EXPECT_EQ(count(engine.calls, "ClearAccumulatedLines"), 2);
        EXPECT_EQ(fixture.concentrations(1), initialIons);
        // Node 2, whose run failed, does not hold the record's concentrations, unlike node 1.
        EXPECT_EQ(fixture.concentrations(2), std::vector<double>({1, 2, 3, 4, 0, 5, 1e-7}));
        if (model == GeochemFixture::ChemicalReaction) {
            EXPECT_EQ(output.text(), "ERROR: boom\n");
        } else {
            EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{"Error executing IPhreeqc: ERROR: boom"});
        }
    }
}

TEST(StepCondition, RunsOnlyForAPositiveFiniteStepWithVectorZeroInUse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    KvpFemVectorSet used({0, 1}), unused({0, 1}), without({1});
    // unused has vector 0 switched off, and without has no vector 0; the chemistry is skipped for
    // both.
    unused.setInUse(0, false);
    const struct
    {
        double t, tp;
        const KvpFemVectorSet* vectors;
        bool runs;
        const char* timeStep;
    } cases[] = {
        {5, 4, &used, true, "-time_step 1"},
        {10, 0, &used, true, "-time_step 10"},
        {0, -1, &used, false, ""},  // t < t - tp
        {5, 5, &used, false, ""},   // no step: the rates would divide by zero
        {4, 5, &used, false, ""},
        {nan, 0, &used, false, ""},
        {5, nan, &used, false, ""},
        {inf, 0, &used, false, ""},
        {5, 4, &unused, false, ""},
        {5, 4, &without, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.tp);
        GeochemFixture fixture(GeochemFixture::Iphreeqc);
        initialise(fixture);
        // true in every case: a skipped run is not a failure.
        EXPECT_TRUE(step(fixture, c.t, c.tp, *c.vectors));
        ASSERT_EQ(fixture.engine().inputs.size(), c.runs ? 4u : 0u);
        if (c.runs) {
            // Input entry 19 of node 0 carries t - tp: 5 - 4 = 1 and 10 - 0 = 10 in the two
            // running cases.
            EXPECT_EQ(fixture.engine().inputs[0][19], c.timeStep);
        }
    }
}

TEST(StepLoop, FailingNodeStopsTheStepWithTheNodesBeforeItUpdated)
{
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model, setupWith("", 4));
        ASSERT_EQ(fixture.numNodes(), 10);
        initialise(fixture);
        // Node 3's run, the fourth, fails after nodes 0 to 2 succeed.
        fixture.engine().queue = {Scripted::nodeRun(stepRecord()), Scripted::nodeRun(stepRecord()),
                                  Scripted::nodeRun(stepRecord()), failingRun("ERROR: step")};
        StandardOutput output;
        LogCapture log("ReactiveTransport.*");
        EXPECT_FALSE(step(fixture, 110, 100, KvpFemVectorSet({0, 1})));
        EXPECT_EQ(fixture.engine().inputs.size(), 4u);
        for (int node = 0; node < 10; ++node)
            EXPECT_EQ(fixture.nodeValues(SIndex, node)[0], node < 3 ? 0.7 : 0.0) << node;
        // Worked rate: the rise of 0.5 mol/m3 times the 0.3 "Porosity" over the step 110 - 100 =
        // 10 gives 0.015.
        EXPECT_NEAR(fixture.nodeValues(IonSol, 2)[0], 0.5 * 0.3 / 10, 1e-15);
        if (model == GeochemFixture::ChemicalReaction) {
            EXPECT_EQ(output.text(), "ERROR: step\n");
        } else {
            EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{"Error executing IPhreeqc: ERROR: step"});
        }
    }
}

TEST(StepLoop, KineticsRunsANodeOnlyWhenItsControlReachesItsMineral)
{
    const struct
    {
        const char* type;
        double control;
        bool nodeOneRuns;
    } cases[] = {{"Kinetics", 0.5, false}, {"Kinetics", 1.0, true}, {"kinetics", 0.5, true}, {"mixed", 0.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.control);
        GeochemFixture fixture(GeochemFixture::ChemicalReaction, setupWith(QString("reactionType = '%1'").arg(c.type)));
        initialise(fixture);
        // Every control is set to 1.0 so that nodes other than node 1 are not held back.
        for (int node = 0; node < fixture.numNodes(); ++node)
            fixture.setNodeValues(KinCtr, node, {1.0});
        fixture.setNodeValues(Mineral, 1, {1.0, 0, 0.02, 0});
        fixture.setNodeValues(KinCtr, 1, {c.control});
        // Non-zero values at node 1 show that a node not run has its rates reset to zero.
        fixture.setNodeValues(IonSol, 1, {9, 9, 9, 9, 9, 9, 9});
        EXPECT_TRUE(step(fixture, 110, 100, KvpFemVectorSet({0, 1})));
        const IPhreeqc::Impl& engine = fixture.engine();
        EXPECT_EQ(engine.inputs.size(), c.nodeOneRuns ? 4u : 3u);
        // Four clears with three inputs: the skipped node still has its lines emptied.
        EXPECT_EQ(count(engine.calls, "ClearAccumulatedLines"), 4);
        if (c.nodeOneRuns) {
            // A node that runs takes record entries 13 to 16 as its mineral values.
            EXPECT_EQ(fixture.nodeValues(Mineral, 1), std::vector<double>({0.05, -1e-6, 0.02, -2e-6}));
        } else {
            // A node not run keeps its values and gets no rates.
            EXPECT_EQ(fixture.nodeValues(IonSol, 1), std::vector<double>(7, 0.0));
            EXPECT_EQ(fixture.nodeValues(Mineral, 1), std::vector<double>({1.0, 0, 0.02, 0}));
            EXPECT_EQ(fixture.nodeValues(SIndex, 1), std::vector<double>({0, 0}));
            // Record entries 7 to 10 from the initial run, which the skipped node keeps.
            EXPECT_EQ(fixture.nodeValues(EqRxn, 1), std::vector<double>({10, 0.01, 1, -0.02}));
        }
        EXPECT_EQ(fixture.nodeValues(SIndex, 2)[0], 0.7);
    }
}

TEST(StepLoop, OneProcessStepMovesStillWaterToTheChemistrysResult)
{
    // Without flow the transport only stores: with "Porosity" equal to phi the source makes
    // each node's concentrations those the chemistry gave.
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model, setupWith("", 2));
        initialise(fixture);
        KvpFemProcess process(&fixture.physics(), &fixture.simulation(), fixture.physics().logger());
        // Both times are 100 before process.step(10) advances them, giving the time step 10 in
        // input entry 19.
        fixture.simulation().setTimes(100.0, 100.0);
        ASSERT_TRUE(process.step(10.0));
        EXPECT_EQ(fixture.engine().inputs.size(), 6u);
        EXPECT_EQ(fixture.engine().inputs[0][19], "-time_step 10");
        for (int node = 0; node < fixture.numNodes(); ++node) {
            const std::vector<double> c = fixture.concentrations(node);
            // The initial 1 plus the 0.5 rise in stepRecord.
            EXPECT_NEAR(c[0], 1.5, 1e-9) << node;
            for (int k = 1; k < 7; ++k)
                EXPECT_NEAR(c[size_t(k)], initialIons[size_t(k)], 1e-9 * std::max(1.0, initialIons[size_t(k)]));
            // The chemistry sees the transported concentrations at its next step.
            EXPECT_EQ(fixture.nodeValues(IonSolCompanion, node), c);
        }
    }
}

TEST(StepLoop, TotalsBelowZeroGoToTheEngineAsZeroAndTheRunLogsTheAmount)
{
    // Two unit squares, "Porosity" 0.3: node 1 (the middle one, 0.5 m3) holds Cl -0.4 mol/m3,
    // node 0 (a corner, 0.25 m3) Mg -0.1. The step from t = 100 is prepared twice, as an output
    // instant does, then the step from 110 from the same values.
    for (GeochemFixture::Model model : models)
        for (bool negative : {true, false}) {
            SCOPED_TRACE(negative);
            LogCapture log("ReactiveTransport.*");
            {
                GeochemFixture fixture(model, setupWith("", 2));
                initialise(fixture);
                std::vector<double> middle = initialIons, corner = initialIons;
                if (negative)
                    middle[1] = -0.4, corner[2] = -0.1;
                // The values go both to the companion attribute, which the chemistry is handed,
                // and to the solution vector, which the transport holds.
                for (auto [node, values] : {std::pair(1, middle), std::pair(0, corner)}) {
                    fixture.setNodeValues(IonSolCompanion, node, values);
                    fixture.physics().svAc(0)->setValue(node, values.data());
                }
                const KvpFemVectorSet vectors({0, 1});
                ASSERT_TRUE(step(fixture, 110, 100, vectors));
                ASSERT_TRUE(step(fixture, 100.001, 100, vectors));
                ASSERT_TRUE(step(fixture, 120, 110, vectors));
                ASSERT_EQ(fixture.engine().inputs.size(), 18u);
                // Input entry 4 of node 1 is Cl and entry 5 of node 0 is Mg; a negative total goes
                // in as 0, a positive one as the concentration over 1000.
                EXPECT_EQ(fixture.engine().inputs[1][4], negative ? "Cl 0" : "Cl 0.002");
                EXPECT_EQ(fixture.engine().inputs[0][5], negative ? "Mg 0" : "Mg 0.0005");
                // The source is the chemistry's change to what it was handed: the undershoot stays
                // in the transport.
                EXPECT_NEAR(fixture.nodeValues(IonSol, 1)[1], (2.0 - std::max(middle[1], 0.0)) * 0.3 / 10, 1e-12);
            }
            // Cl: 0.4 × 0.3 × 0.5 m3 = 0.06 mol; Mg: 0.1 × 0.3 × 0.25 = 0.0075; counted for the
            // steps from 100 and 110 but not for the repeated step from 100, giving 0.12, 0.015
            // and 0.135 in all; node 1 appears as node 2.
            const std::string expected =
                "ReactiveTransport: Totals below zero handed to the chemistry as zero over the run (the transport keeps "
                "them): largest 0.06 mol "
                "(Cl at node 2, in the step from time 100 s), summed 0.135 mol (Cl 0.12, Mg 0.015)";
            // Without negative totals nothing is logged on ReactiveTransport.3.
            EXPECT_EQ(log.texts("ReactiveTransport.3").join('\n').toStdString(), negative ? expected : "");
        }
}
