// End-to-end runs of the pipe non-linear reaction "pipeNonLinearReaction" against closed forms.
#include "KvpFemProcess.h"
#include "LogCapture.h"
#include "NetworkMeshes.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace NetworkMeshes;
using namespace TransportModels;

namespace {
void report(const QString& what, double error)
{
    std::printf("[ error    ] %s: %.3e\n", what.toUtf8().constData(), error);
}

// The wall and the pipe: f = (1 - Ko d / (6 D0 Ceq))^-1 = 12 / 7.
const double Ko = 1e-7, d = 0.05, D0 = 1e-9, Ceq = 2.0, f = 1.0 / (1.0 - Ko * d / (6.0 * D0 * Ceq));

// c(t) of dc/dt = a u (c < Cs) and a u^4 (1 - Cs / Ceq)^-3 (c >= Cs), u = 1 - c / Ceq: the wall
// source 4 rate / d per unit volume over the capacity, a = 4 f Ko / (d capacity).
double dissolution(double c0, double t, double Cs, double a)
{
    if (c0 < Cs) {
        const double ts = Ceq / a * std::log((Ceq - c0) / (Ceq - Cs));
        if (t <= ts)
            return Ceq - (Ceq - c0) * std::exp(-a * t / Ceq);
        c0 = Cs;
        t -= ts;
    }
    const double K = a * std::pow(1.0 - Cs / Ceq, -3.0);
    const double u = std::pow(std::pow(1.0 - c0 / Ceq, -3.0) + 3.0 * K * t / Ceq, -1.0 / 3.0);
    return Ceq * (1.0 - u);
}

// The wall data with the concentrations Cs and Ceq, and Ko with them (f stays), scaled by s.
QString properties(double Cs, const QString& velocity, double s = 1.0)
{
    return QString("D = %1, k = 1.5, phi = 0.8, v = %2, Dp = %3, Cs = %4, Ko = %5, Ceq = %6, m = 1")
        .arg(D0)
        .arg(velocity)
        .arg(d)
        .arg(Cs * s, 0, 'g', 17)
        .arg(Ko * s, 0, 'g', 17)
        .arg(Ceq * s, 0, 'g', 17);
}

struct BatchCase
{
    const char* name;
    double c0;
    double Cs;
};

const BatchCase batches[] = {
    {"first order below Cs", 0.0, 1.9},
    {"fourth power above Cs", 1.2, 1.0},
    {"through the threshold", 0.0, 0.5},
};
}

class WallDissolution : public ::testing::TestWithParam<BatchCase>
{
};

TEST_P(WallDissolution, BatchFollowsTheRateLaw)
{
    // The rate is taken at the start of each step: first order in the step.
    const BatchCase& c = GetParam();
    const double endTime = 1e5, capacity = 0.8 * 1.5;
    const QString physics = QString("{ type = 'pipeNonLinearReaction', properties = {{ %1 }}, stateVars = { C = %2 } }")
                                .arg(properties(c.Cs, "{0, 0, 0}"))
                                .arg(c.c0);
    ModelRunner runner(model(pipeChain(KvLine2, 2, 1.0, direction({1.0, 1.0, 1.0})).lua, physics,
                             QString("{ start = 0, stop = %1, step = 10 }").arg(endTime)));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const double exact = dissolution(c.c0, endTime, c.Cs, 4.0 * f * Ko / (d * capacity));
    const double error = arma::abs(runner.species(0) - exact).max();
    report(QString("pipe wall batch, %1").arg(c.name), error);
    EXPECT_LT(error, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Regimes, WallDissolution, ::testing::ValuesIn(batches),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return "Case" + std::to_string(info.index); });

namespace {
// The plug flow pipe of the tests below: 100 cells along t over 1 m, clean water at its inlet.
const arma::vec plugFlowDirection = direction({2.0, -1.0, 2.0});
const Mesh plugFlowMesh = pipeChain(KvLine2, 100, 1.0, plugFlowDirection);

// With scale s the wall data and the inlet concentration are scaled (see properties).
QString plugFlowPipe(double v, double Cs, const QString& time, double s = 1.0, double inlet = 0.0)
{
    QStringList velocity;
    for (double x : arma::vec(v * plugFlowDirection))
        velocity << QString::number(x, 'g', 17);
    const QString physics =
        QString("{ type = 'pipeNonLinearReaction', properties = {{ %1 }}, stateVars = { C = 0 },"
                " bc = { { type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 0, C = %2 }} },"
                "        { type = 'surface flux / cell', cells = {{ cell = 100, Cells_Node = 1, q = 0 }} } } }")
            .arg(properties(Cs, "{" + velocity.join(",") + "}", s))
            .arg(inlet * s, 0, 'g', 17);
    return model(plugFlowMesh.lua, physics, time);
}
}

TEST(WallDissolution, SteadyPlugFlowFollowsTheRateLawInTravelTime)
{
    // v dc/ds = 4 rate / d: the batch law with the time s / v, through both regimes. The run
    // steps until the flow has crossed the pipe many times. The dispersion D0, which the
    // correction f needs, shifts the profile by some 1e-4 of Ceq.
    const double v = 1e-5, Cs = 0.5;
    ModelRunner runner(plugFlowPipe(v, Cs, "{ start = 0, stop = 3e6, step = 5000, theta = 1 }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const arma::vec C = runner.species(0);
    double error = 0.0;
    for (arma::uword i = 0; i < C.n_elem; ++i)
        error = std::max(error, std::abs(C(i) - dissolution(0.0, plugFlowMesh.along(i) / v, Cs, 4.0 * f * Ko / d)));
    report("pipe wall, steady plug flow", error);
    EXPECT_LT(error, 1e-4);
}

TEST(WallDissolution, SteadyRunReachesTheStateTheTransientRunSettlesAt)
{
    // The wall source depends on C: the steady solve iterates until it no longer changes.
    // The transient run steps through some 30 crossings of the flow to its steady state.
    const double v = 1e-5, Cs = 0.5;
    ModelRunner transient(plugFlowPipe(v, Cs, "{ start = 0, stop = 3e6, step = 5000, theta = 1 }"));
    ModelRunner steady(plugFlowPipe(v, Cs, "{ steady = true }"));
    for (ModelRunner* runner : {&transient, &steady}) {
        ASSERT_TRUE(runner->load()) << runner->error().toStdString();
        ASSERT_TRUE(runner->run()) << runner->error().toStdString();
    }
    const arma::vec a = transient.species(0), b = steady.species(0);
    std::printf("[ value    ] pipe wall outlet: steady %.6f, transient %.6f\n", b(b.n_elem - 1), a(a.n_elem - 1));
    report("pipe wall, steady against the transient run's end", arma::abs(a - b).max());
    EXPECT_GT(a.max(), 0.8);
    EXPECT_LT(arma::abs(a - b).max(), 1e-8 * Ceq);
}

TEST(WallDissolution, SteadySolveScalesWithTheConcentrations)
{
    // The concentrations, Cs, Ceq, Ko and the inlet scaled together scale the steady profile;
    // the iteration's convergence test is relative, so it takes as many iterations at 1e-6
    // mol/m3 as at 1e6.
    const auto solve = [](double s, arma::vec& C, std::string& iterations) {
        LogCapture log;
        ModelRunner runner(plugFlowPipe(1e-5, 0.5, "{ steady = true }", s, 0.2));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        ASSERT_TRUE(runner.run()) << runner.error().toStdString();
        C = runner.species(0) / s;
        iterations = log.texts().filter("The steady solve converged in").join("\n").toStdString();
    };
    arma::vec unscaled, scaled;
    std::string iterations, scaledIterations;
    solve(1.0, unscaled, iterations);
    ASSERT_FALSE(iterations.empty());
    for (const double s : {1e-6, 1e6}) {
        solve(s, scaled, scaledIterations);
        EXPECT_EQ(scaledIterations, iterations) << "scale " << s;
        ASSERT_EQ(scaled.n_elem, unscaled.n_elem);
        EXPECT_LT(arma::abs(scaled - unscaled).max(), 1e-12 * unscaled.max()) << "scale " << s;
    }
}

TEST(WallDissolution, SteadySolveThatDoesNotConvergeSaysSo)
{
    ModelRunner runner(plugFlowPipe(1e-5, 0.5, "{ steady = true }"));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    KvpFemProcess process(runner.model().physics(), &runner.model().simulationData(), KvLogCategory("Kavra"));
    process.setSteadyIterationLimit(2);
    EXPECT_FALSE(process.solveSteady());
    EXPECT_NE(process.error().indexOf("The steady solve did not converge: the coefficients depend on the solution, "
                                      "and after 2 iterations the last one still changed it by "),
              -1)
        << process.error().toStdString();
    EXPECT_NE(process.error().indexOf("(the tolerance is 1e-10)"), -1) << process.error().toStdString();
}
