// The flux-type border conditions of the transport physics in whole runs, against closed forms.
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace TransportModels;

namespace {
void report(const QString& what, double error)
{
    std::printf("[ error    ] %s: %.3e\n", qPrintable(what), error);
}

// phi D c'' - q c' = 0 on [0, 1], c(0) = 1, and at x = 1 the "third kind boundary" {c0, c1, c2}:
// the total flux into the model, -(phi D c' - q c), is c2 - c0 q c + c1 phi D c'. With
// c = a + b e^(l x), l = q / (phi D), E = e^l: b = (c2 + (1 - c0) q) / (q ((c0 - c1) E + 1 - c0)).
struct ThirdKind
{
    double c0, c1, c2;
    double tolerance;  // the border gradient that c1 weighs converges at second order
};

double thirdKindProfile(const ThirdKind& c, double phi, double D, double q, double x)
{
    const double l = q / (phi * D), E = std::exp(l);
    const double b = (c.c2 + (1.0 - c.c0) * q) / (q * ((c.c0 - c.c1) * E + 1.0 - c.c0));
    return 1.0 - b + b * std::exp(l * x);
}
}

TEST(ThirdKindBoundary, OutletFollowsTheSteadyProfileOfItsCoefficients)
{
    // phi differs from 1 and q from 1, so that each coefficient counts with its own factor.
    const double phi = 0.4, D = 1e-3, q = 1e-3;
    const ThirdKind cases[] = {{0.5, 0.0, 0.0, 1e-8}, {0.0, 0.5, 0.0, 3e-4}, {0.0, 0.0, 2e-4, 1e-8}, {0.5, 0.25, 1e-4, 1e-4}};
    const StructuredMesh mesh(KvQuad9, {100, 1, 1}, {1.0, 0.01, 1.0});
    for (const ThirdKind& c : cases) {
        const QString physics =
            QString("{ type = 'linear', attributes = { reactionMatrix = {{0}} },"
                    " properties = {{ D = %1, k = 1, phi = %2, h = 1, v = {%3, 0} }}, stateVars = { C = 0 },"
                    " bc = { { type = 'fixed concentration', borders = 'xmin', C = 1 },"
                    "        { type = 'third kind boundary', borders = 'xmax', ['C-q'] = {%4, %5, %6} } } }")
                .arg(D)
                .arg(phi)
                .arg(q)
                .arg(c.c0)
                .arg(c.c1)
                .arg(c.c2);
        ModelRunner runner(model(mesh.lua(), physics, "{ steady = true }"));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        ASSERT_TRUE(runner.run()) << runner.error().toStdString();
        const arma::vec x = runner.coordinates().col(0), C = runner.species(0);
        double error = 0.0, peak = 0.0;
        for (arma::uword i = 0; i < x.n_elem; ++i) {
            const double exact = thirdKindProfile(c, phi, D, q, x(i));
            error = std::max(error, std::abs(C(i) - exact));
            peak = std::max(peak, std::abs(exact));
        }
        const QString name = QString("third kind {%1, %2, %3}, relative").arg(c.c0).arg(c.c1).arg(c.c2);
        report(name, error / peak);
        EXPECT_LT(error / peak, c.tolerance) << name.toStdString();
    }
}

TEST(SurfaceFlux, InflowIntoAColumnFollowsTheClosedFormAtEachTheta)
{
    // A flux q into the end x = 0 of a column at rest: phi k c_t = phi D c_xx, -phi D c_x(0) = q.
    // With a = D / k and K = phi D: c = 2 q / K sqrt(a t / pi) e^(-x^2 / (4 a t))
    // - q x / K erfc(x / (2 sqrt(a t))). The column is long enough to count as unbounded.
    const double phi = 0.3, D = 2e-6, k = 2.0, q = 1e-6, endTime = 2e4, a = D / k, K = phi * D;
    const struct
    {
        double theta, tolerance;
    } cases[] = {{0.5, 1e-3}, {1.0, 5e-3}};
    for (const auto& c : cases) {
        const QString physics =
            QString("{ type = 'linear', attributes = { reactionMatrix = {{0}} },"
                    " properties = {{ D = %1, k = %2, phi = %3, h = 1, v = {0, 0} }}, stateVars = { C = 0 },"
                    " bc = { { type = 'surface flux', borders = 'xmin', q = %4 } } }")
                .arg(D)
                .arg(k)
                .arg(phi)
                .arg(q);
        ModelRunner runner(model(column(200, 1.0).lua(), physics,
                                 QString("{ start = 0, stop = %1, step = 100, theta = %2 }").arg(endTime).arg(c.theta)));
        ASSERT_TRUE(runner.load()) << runner.error().toStdString();
        ASSERT_TRUE(runner.run()) << runner.error().toStdString();
        const arma::vec x = runner.coordinates().col(0), C = runner.species(0);
        const double spread = std::sqrt(a * endTime), peak = 2.0 * q / K * spread / std::sqrt(M_PI);
        double error = 0.0;
        for (arma::uword i = 0; i < x.n_elem; ++i) {
            const double exact = peak * std::exp(-x(i) * x(i) / (4.0 * spread * spread)) -
                                 q * x(i) / K * std::erfc(x(i) / (2.0 * spread));
            error = std::max(error, std::abs(C(i) - exact));
        }
        report(QString("surface flux inflow, theta %1, relative to the inlet value").arg(c.theta), error / peak);
        EXPECT_LT(error / peak, c.tolerance) << "theta " << c.theta;
    }
}
