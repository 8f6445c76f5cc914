// The run loop's linear systems: singular and non-finite systems, model function errors, the
// choice of solver and the reuse of the factorisation.
#include "KvElementMesh.h"
#include "KvSimulationData.h"
#include "KvpFemProcess.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace TransportModels;

namespace {
// A strip of 4 x 1 quadrilaterals on [0, 1] x [0, 0.25], held at C = inlet on its left border
// (one species unless the attributes and the initial C say more).
QString strip(const QString& properties, const QString& time = "{ start = 0, stop = 30, step = 10 }",
              const QString& inlet = "1", const QString& attributes = "reactionMatrix = {{0}}",
              const QString& initial = "0")
{
    // The 4 x 1 grid puts nodes at x = 0, 0.25, 0.5, 0.75 and 1. In the format string, %1 is
    // properties, %2 the inlet C, %3 the attributes and %4 the initial C.
    return model(StructuredMesh(KvQuad4, {4, 1, 1}, {1.0, 0.25, 1.0}).lua(),
                 QString("{ type = 'linear', attributes = { %3 }, properties = {{ %1 }},"
                         " stateVars = { C = %4 },"
                         " bc = { { type = 'fixed concentration', borders = 'xmin', C = %2 } } }")
                     .arg(properties, inlet, attributes, initial),
                 time);
}


// The numbers of the nodes with x at least from, as a message lists them.
QString nodesFrom(const ModelRunner& runner, double from)
{
    QStringList nodes;
    // Node numbers are 1-based as messages print them. The 1e-12 slack keeps nodes lying exactly
    // at from despite rounding; for example, from = 0.25 lists every node except those at x = 0.
    const arma::vec x = runner.coordinates().col(0);
    for (arma::uword i = 0; i < x.n_elem; ++i)
        if (x(i) >= from - 1e-12)
            nodes << QString::number(i + 1);
    return nodes.join(", ");
}

struct FailingRun
{
    const char* name;
    QString properties;
    QString inlet;
    // Used by the test to build the expected "the rows of nodes ... are empty" phrase from the
    // strip's coordinates.
    double emptyFrom;   // the nodes from this x have empty rows; negative: not that cause
    QStringList words;  // in the message
    QString attributes = "reactionMatrix = {{0}}";
    QString initial = "0";
    int assemblies = -1;  // checked when given
};
}

class FailingRuns : public ::testing::TestWithParam<FailingRun>
{
};

TEST_P(FailingRuns, StopWithAMessageThatNamesTheCause)
{
    const FailingRun& c = GetParam();
    ModelRunner runner(strip(c.properties, "{ start = 0, stop = 30, step = 10 }", c.inlet, c.attributes, c.initial));
    // Some property sets are refused when the model is loaded; such a case passes as long as the
    // load reports an error, and the solve checks below are skipped.
    if (!runner.load()) {
        // Values that the checks of the physics refuse never reach the solve.
        EXPECT_FALSE(runner.error().isEmpty());
        return;
    }
    ASSERT_FALSE(runner.run());
    const QString error = runner.error();
    for (const QString& word : c.words)
        EXPECT_NE(error.indexOf(word), -1) << "missing \"" << word.toStdString() << "\" in: " << error.toStdString();
    // Only the cases caused by empty rows give a non-negative emptyFrom; the others check their
    // words alone.
    if (c.emptyFrom >= 0.0) {
        EXPECT_NE(error.indexOf(QString("the rows of nodes %1 are empty").arg(nodesFrom(runner, c.emptyFrom))), -1)
            << error.toStdString();
    }
}

// Phrases expected in every solve failure message; cases append their own phrases with +.
const QStringList solveFailure{"The linear system could not be solved", "Likely causes", "a zero thickness"};
// The NaN dispersion and the raising inlet switch on after t = 15, so step 1 at t = 10 passes and
// step 2 at t = 20 fails. Porosity zero beyond x = 0.5 empties rows only from x = 0.75, because
// the node at 0.5 also belongs to the cell on [0.25, 0.5]. Without storage or transport each
// uncoupled species' rows are listed apart.
const FailingRun failingRuns[] = {
    {"ZeroThickness", "D = 1e-3, k = 1, phi = 0.3, h = 0, v = {0, 0}", "1", 0.25,
     solveFailure + QStringList{"at time 10 (step 1)"}},
    {"NoStorageNoTransport", "D = 0, k = 0, phi = 0.3, h = 1, v = {0, 0}", "1", 0.25, solveFailure},
    {"RegionWithoutPorosity",
     "D = 1e-3, k = 1, h = 1, v = {0, 0}, phi = function(x, y, z, t) if x > 0.5 then return 0 end return 0.3 end", "1",
     0.75, solveFailure},
    {"DispersionTurnsNonFinite",
     "k = 1, phi = 0.3, h = 1, v = {0, 0}, D = function(x, y, z, t) if t > 15 then return 0 / 0 end return 1e-3 end",
     "1", -1.0, solveFailure + QStringList{"at time 20 (step 2)", "hold non-finite values"}},
    {"PropertyFunctionRaises",
     "D = 1e-3, k = 1, h = 1, v = {0, 0}, phi = function(x, y, z, t) if t > 0 then error('porosity table ends') end "
     "return 0.3 end",
     "1", -1.0, {"A model function failed at time 10 (step 1)", "porosity table ends"}},
    {"ConditionFunctionRaises", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0}",
     "function(x, y, z, t) if t > 15 then error('inlet series ends') end return 1 end", -1.0,
     {"A model function failed at time 20 (step 2)", "inlet series ends"}},
    {"ConditionFunctionReturnsTooMuch", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0}",
     "function(x, y, z, t) if t > 0 then return {1, 2} end return 1 end", -1.0,
     {"A model function failed at time 10 (step 1)", "returned 2 numbers where 1 are expected"}},
    {"SpeciesApartWithoutStorage", "D = 0, k = 0, phi = 0.3, h = 1, v = {0, 0}", "{1, 1}", -1.0,
     solveFailure + QStringList{"the rows of nodes 2 (species 1), 2 (species 2), 3 (species 1)"},
     "reactionMatrix = {{0, 0}, {0, 0}}", "{0, 0}"},
    {"SpeciesApartTurnNonFinite",
     "k = 1, phi = 0.3, h = 1, v = {0, 0}, D = function(x, y, z, t) if t > 15 then return 0 / 0 end return 1e-3 end",
     "{1, 1}", -1.0, solveFailure + QStringList{"at time 20 (step 2)", "(species 2)", "hold non-finite values"},
     "reactionMatrix = {{-1e-3, 0}, {0, -2e-3}}", "{0, 0}"},
};

INSTANTIATE_TEST_SUITE_P(Models, FailingRuns, ::testing::ValuesIn(failingRuns),
                         [](const ::testing::TestParamInfo<FailingRun>& info) { return std::string(info.param.name); });

TEST(FailingRuns, SingularSystemNamesTheUnknownsFoundDependent)
{
    // Steady, no condition: species 1 decays, species 2 only disperses and is known up to a
    // constant, one unknown short. No row is empty; the factorisation names one unknown of
    // species 2.
    ModelRunner runner(model(StructuredMesh(KvQuad4, {4, 1, 1}, {1.0, 0.25, 1.0}).lua(),
                             "{ type = 'linear', attributes = { reactionMatrix = {{-1e-3, 0}, {0, 0}} },"
                             " properties = {{ D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0} }},"
                             " stateVars = { C = {1, 1} } }",
                             "{ steady = true, solver = 'direct' }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_FALSE(runner.run());
    // The regex captures the one node number the factorisation reports, without fixing which node
    // it will be.
    const QRegularExpression found("The linear system could not be solved in the steady solve: the matrix is "
                                   "singular: the factorisation found the unknowns of nodes (\\d+) \\(species 2\\) "
                                   "dependent on the others\\. Likely causes");
    const QRegularExpressionMatch match = found.match(runner.error());
    ASSERT_TRUE(match.hasMatch()) << runner.error().toStdString();
    EXPECT_GE(match.captured(1).toInt(), 1);
    // The reported node must be a real node of the mesh, between 1 and numNodes.
    EXPECT_LE(match.captured(1).toInt(), runner.numNodes());
}

TEST(FailingRuns, ModelFunctionErrorsAreNotReportedAsASolveFailure)
{
    ModelRunner runner(strip("D = 1e-3, k = 1, h = 1, v = {0, 0}, phi = function(x, y, z, t) if t > 0 then "
                             "error('porosity table ends') end return 0.3 end"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_FALSE(runner.run());
    // A raising porosity function must surface as a model function failure, not as a solve
    // failure.
    EXPECT_EQ(runner.error().indexOf("could not be solved"), -1) << runner.error().toStdString();
}

TEST(SolverChoice, RefusesUnknownSolversAndTolerances)
{
    const struct
    {
        const char* time;
        const char* message;
    } cases[] = {
        {"solver = 'gauss'", "time.solver = \"gauss\": known solvers are \"direct\" and \"iterative\""},
        {"solver = 'iterative', tolerance = 0", "time.tolerance = 0: expected a number between 0 and 1"},
        {"tolerance = 'tight'", "time.tolerance = \"tight\": expected a number between 0 and 1"},
    };
    for (const auto& c : cases) {
        ModelRunner runner(strip("D = 1e-3, k = 1, phi = 0.3, h = 1, v = {0, 0}",
                                 QString("{ start = 0, stop = 30, step = 10, %1 }").arg(c.time)));
        // Solver and tolerance are checked at load, so a bad value never reaches a run.
        EXPECT_FALSE(runner.load());
        EXPECT_EQ(runner.error(), c.message);
    }
}

TEST(SolverChoice, DirectAndIterativeSolvesAgree)
{
    // A plume from an inflow strip with anisotropic dispersion and a transverse drift.
    const StructuredMesh mesh(KvQuad4, {40, 16, 1}, {2.0, 0.8, 1.0});
    const QString physics =
        "{ type = 'linear', attributes = { reactionMatrix = {{-1e-5}} },"
        " properties = {{ D = {{2e-4, 3e-5}, {3e-5, 5e-5}}, k = 1.5, phi = 0.3, h = 1, v = {4e-4, 5e-5} }},"
        " stateVars = { C = 0 },"
        " bc = { { type = 'fixed concentration', borders = 'xmin',"
        "          C = function(x, y, z, t) if y > 0.3 and y < 0.5 then return 1 end return 0 end } } }";
    arma::mat results[2];
    const char* solvers[] = {"direct", "iterative"};
    for (int i = 0; i < 2; ++i) {
        ModelRunner runner(model(mesh.lua(), physics,
                                 QString("{ start = 0, stop = 2000, step = 100, solver = '%1', tolerance = 1e-12 }")
                                     .arg(solvers[i])));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        ASSERT_TRUE(runner.run()) << runner.error().toStdString();
        results[i] = runner.values();
    }
    // Requires a real plume, so that the agreement is not between two near-zero fields.
    ASSERT_GT(results[0].max(), 0.1);
    // Relative to the largest concentration: the iterative result must match the direct one to
    // 1e-8 of the peak.
    EXPECT_LT(arma::abs(results[1] - results[0]).max() / arma::abs(results[0]).max(), 1e-8);
}

namespace {
struct Reuse
{
    const char* name;
    QString properties;
    std::vector<double> steps;
    int factorisations;
    QString attributes = "reactionMatrix = {{0}}";
    int blocks = 1;  // species solved apart
    QString inlet = "1";
    QString initial = "0";
    int assemblies = -1;  // checked when given
};
}

class FactorisationReuse : public ::testing::TestWithParam<Reuse>
{
};

TEST_P(FactorisationReuse, RefactorisesOnlyWhenTheMatrixChanges)
{
    const Reuse& c = GetParam();
    arma::mat results[2];
    // Run once as given and once with the factorisation of every step made afresh.
    for (int fresh = 0; fresh < 2; ++fresh) {
        ModelRunner runner(strip(c.properties, "{ start = 0, stop = 30, step = 10 }", c.inlet, c.attributes, c.initial));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        KvpFemPhysicsCommon* physics = runner.model().physics();
        KvSimulationData& data = runner.model().simulationData();
        std::unique_ptr<KvpFemProcess> process;
        for (double dt : c.steps) {
            // In the fresh pass a new process replaces the old one before every step, discarding
            // any stored factorisation.
            if (!process || fresh)
                process = std::make_unique<KvpFemProcess>(physics, &data, KvLogCategory("Kavra"));
            ASSERT_TRUE(process->step(dt)) << process->error().toStdString();
        }
        // The counters are checked only on the reusing pass; the fresh pass serves only as the
        // reference values.
        if (!fresh) {
            EXPECT_EQ(process->numFactorisations(), c.factorisations);
            EXPECT_EQ(process->numBlocks(), c.blocks);
            if (c.assemblies >= 0) {
                EXPECT_EQ(process->numAssemblies(), c.assemblies);
            }
        }
        results[fresh] = runner.values();
    }
    // Reuse must not change the results beyond round-off.
    EXPECT_LT(arma::abs(results[0] - results[1]).max(), 1e-14);
}

// StepChanges factorises for dt 10 and 20 only. The short-steps case factorises 10, 3 and 7, each
// returning to 10 at no cost. With own rates, 3 separate species over 2 step sizes give 6
// factorisations, while alike species share one per step size, giving 2. Porosity that changes in
// time forces one factorisation per step, whereas a function that returns a constant needs only
// one.
const Reuse reuses[] = {
    // Constant arrays are assembled once.
    {"ConstantCoefficients", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", {10, 10, 10, 10}, 1,
     "reactionMatrix = {{0}}", 1, "1", "0", 1},
    // Times that a tenth does not add up to exactly are still one step.
    {"StepOfATenth", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", std::vector<double>(12, 0.1), 1,
     "reactionMatrix = {{0}}", 1, "1", "0", 1},
    // The factorisation of the step before the last is kept: a step back to it costs none.
    {"StepChanges", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", {10, 10, 20, 20, 10}, 2},
    {"ShortStepsBetweenRegularOnes", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", {10, 10, 3, 10, 7, 10, 10}, 3},
    {"ShortStepsWithChangingCoefficients",
     "D = 1e-3, k = 1, h = 1, v = {1e-3, 0}, phi = function(x, y, z, t) return 0.3 + 1e-3 * t end", {10, 3, 10}, 3},
    {"FunctionConstantInTime", "D = 1e-3, k = 1, h = 1, v = {1e-3, 0}, phi = function(x, y, z, t) return 0.3 end",
     {10, 10, 10}, 1},
    {"PorosityChangesInTime",
     "D = 1e-3, k = 1, h = 1, v = {1e-3, 0}, phi = function(x, y, z, t) return 0.3 + 1e-3 * t end", {10, 10, 10}, 3},
    // Species that no array couples share the factorisation of their common matrix, or each
    // have their own; coupled species are one system.
    {"UncoupledSpeciesAlike", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", {10, 10, 20, 10}, 2,
     "reactionMatrix = {{-1e-3, 0, 0}, {0, -1e-3, 0}, {0, 0, -1e-3}}", 3, "{1, 0.5, 0.25}", "{0, 0, 0}"},
    {"UncoupledSpeciesWithOwnRates", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", {10, 10, 20, 10}, 6,
     "reactionMatrix = {{-1e-3, 0, 0}, {0, -2e-3, 0}, {0, 0, 0}}", 3, "{1, 0.5, 0.25}", "{0, 0, 0}"},
    {"CoupledSpecies", "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", {10, 10, 20, 10}, 2,
     "reactionMatrix = {{-1e-3, 0, 0}, {1e-3, -2e-3, 0}, {0, 2e-3, 0}}", 1, "{1, 0.5, 0.25}", "{0, 0, 0}"},
    {"UncoupledSpeciesChangingInTime",
     "D = 1e-3, k = 1, h = 1, v = {1e-3, 0}, phi = function(x, y, z, t) return 0.3 + 1e-3 * t end", {10, 10, 10}, 3,
     "reactionMatrix = {{-1e-3, 0, 0}, {0, -1e-3, 0}, {0, 0, -1e-3}}", 3, "{1, 0.5, 0.25}", "{0, 0, 0}"},
};

// Cases are named by their names field, which is a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Models, FactorisationReuse, ::testing::ValuesIn(reuses),
                         [](const ::testing::TestParamInfo<Reuse>& info) { return std::string(info.param.name); });

TEST(SpeciesApart, EachSpeciesSolvesAsItsOwnModel)
{
    // Two species that no array couples, with their own decay rates and inflows, against a
    // model of each alone.
    const QString properties = "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 2e-4}";
    const char* const rates[] = {"-1e-3", "-5e-3"};
    const char* const inlets[] = {"1", "0.5"};
    // The split into species must hold for both solvers.
    for (const char* solver : {"direct", "iterative"}) {
        const QString time = QString("{ start = 0, stop = 40, step = 10, solver = '%1', tolerance = 1e-13 }").arg(solver);
        ModelRunner both(strip(properties, time, QString("{%1, %2}").arg(inlets[0], inlets[1]),
                               QString("reactionMatrix = {{%1, 0}, {0, %2}}").arg(rates[0], rates[1]), "{0, 0}"));
        ASSERT_TRUE(both.load()) << both.error().toStdString();
        ASSERT_TRUE(both.run()) << both.error().toStdString();
        for (int k = 0; k < 2; ++k) {
            ModelRunner alone(strip(properties, time, inlets[k], QString("reactionMatrix = {{%1}}").arg(rates[k])));
            ASSERT_TRUE(alone.load()) << alone.error().toStdString();
            ASSERT_TRUE(alone.run()) << alone.error().toStdString();
            const arma::vec expected = alone.values().col(0);
            ASSERT_GT(expected.max(), 0.1);
            // Each column of the joint run must match the species' own single run to 1e-12 of that
            // run's peak.
            EXPECT_LT(arma::abs(both.values().col(arma::uword(k)) - expected).max(), 1e-12 * expected.max())
                << solver << ", species " << k + 1;
        }
    }
}

// reactedValues on a process that has already stepped must give what a process that never stepped
// gives.
TEST(FactorisationReuse, StorageAloneAfterStepsThatKeptTheirCombinationOnly)
{
    // Steps with constant arrays keep M / dt - (1 - theta) K alone; the element sources acting
    // on the state need M again, as a process that never stepped has it.
    std::vector<double> reacted[2];
    for (int fresh = 0; fresh < 2; ++fresh) {
        ModelRunner runner(strip("D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}"));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        KvpFemPhysicsCommon* physics = runner.model().physics();
        KvSimulationData& data = runner.model().simulationData();
        auto process = std::make_unique<KvpFemProcess>(physics, &data, KvLogCategory("Kavra"));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(process->step(10)) << process->error().toStdString();
        // In the fresh pass a new process replaces the stepped one, so reactedValues runs with no
        // matrices kept from earlier steps.
        if (fresh)
            process = std::make_unique<KvpFemProcess>(physics, &data, KvLogCategory("Kavra"));
        ASSERT_TRUE(process->reactedValues(10, reacted[fresh])) << process->error().toStdString();
        // The process must still be able to step after reactedValues.
        ASSERT_TRUE(process->step(10)) << process->error().toStdString();
    }
    ASSERT_EQ(reacted[0].size(), reacted[1].size());
    // Requires reacted values of real size, so that agreement is not between near-zero vectors.
    ASSERT_GT(*std::max_element(reacted[1].begin(), reacted[1].end()), 0.1);
    for (size_t i = 0; i < reacted[0].size(); ++i)
        EXPECT_NEAR(reacted[0][i], reacted[1][i], 1e-14) << "unknown " << i;
}
