// End-to-end runs of the interface physics through the host's run loop, against closed forms.
#include "NetworkMeshes.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace NetworkMeshes;
using namespace TransportModels;

namespace {
void report(const char* what, double error)
{
    std::printf("[ error    ] %s: %.3e\n", what, error);
}

QString interfacePhysics(int dimension, const QString& properties, const QString& cellEntries)
{
    return QString("{ type = 'interface', properties = {{ %1, An = 1e-3, v = %2%3 }}, stateVars = { C = 0 },"
                   " bc = { { type = 'fixed concentration / cell', cells = { %4 } } } }")
        .arg(properties, dimension == 2 ? "{0, 0}" : "{0, 0, 0}", dimension == 2 ? ", h = 0.5" : "", cellEntries);
}

// Diffusion along a fracture from an inlet held at 1: c = erfc(s / (2 sqrt(De t))).
struct FractureCase
{
    const char* name;
    Mesh mesh;
    int dimension;
    std::initializer_list<int> inlet;  // "Cells_Node" values of cell 1 at the inlet
    double D;                          // De = D / R for type 9, D / (phi R) for type 17
};

const double phi = 0.5, R = 2.0, De = 1e-6, endTime = 2500.0, step = 12.5;
const arma::vec along30{std::cos(radians(30)), std::sin(radians(30))};
const arma::vec tilted{std::cos(radians(30)), 0.0, std::sin(radians(30))}, across{0.0, 1.0, 0.0};

const FractureCase fractures[] = {
    {"type 9 along x", closedFracture(100, 1.0, {1.0, 0.0}), 2, {4}, De * R},
    {"type 9 at 30 degrees", closedFracture(100, 1.0, along30), 2, {4}, De * R},
    {"type 17 along x", fractureStrip(100, 1.0, 0.05, 1e-3, {1.0, 0.0, 0.0}, across), 3, {4, 3, 8, 7}, De * phi * R},
    {"type 17 tilted 30 degrees", fractureStrip(100, 1.0, 0.05, 1e-3, tilted, across), 3, {4, 3, 8, 7}, De * phi * R},
};
}

class FractureDiffusion : public ::testing::TestWithParam<FractureCase>
{
};

TEST_P(FractureDiffusion, FollowsTheErfcProfile)
{
    const FractureCase& c = GetParam();
    const QString physics = interfacePhysics(c.dimension, QString("D = %1, k = %2, phi = %3").arg(c.D).arg(R).arg(phi),
                                             cellEntries(1, c.inlet, "C", "1"));
    ModelRunner runner(model(c.mesh.lua, physics, QString("{ start = 0, stop = %1, step = %2 }").arg(endTime).arg(step)));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const arma::vec C = runner.species(0);
    const arma::vec exact = arma::erfc(c.mesh.along / (2.0 * std::sqrt(De * endTime)));
    const double error = arma::abs(C - exact).max();
    report(c.name, error);
    EXPECT_LT(error, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Fractures, FractureDiffusion, ::testing::ValuesIn(fractures),
                         [](const ::testing::TestParamInfo<FractureCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(FractureExchange, MidPlaneApproachesTheMeanOfItsFaces)
{
    // Faces held at 0.5 and 1, each exchanging with the mid-plane with coefficient 1:
    // phi R dc/dt = (0.5 - c) + (1 - c), so c = 0.75 (1 - exp(-2 t / (phi R))).
    const int cells = 4;
    const Mesh mesh = openFracture(cells, 1.0, 1e-3);
    QStringList faces;
    for (int cell = 1; cell <= cells; ++cell)
        faces << cellEntries(cell, {4, 1}, "C", "0.5") << cellEntries(cell, {2, 3}, "C", "1");
    const double endTime = 1.0;
    ModelRunner runner(model(mesh.lua, interfacePhysics(2, QString("D = 1e-3, k = %1, phi = %2").arg(R).arg(phi), faces.join(", ")),
                             QString("{ start = 0, stop = %1, step = 0.005 }").arg(endTime)));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const double exact = 0.75 * (1.0 - std::exp(-2.0 * endTime / (phi * R)));
    const arma::vec C = runner.species(0);
    double error = 0.0;
    for (int station = 0; station <= cells; ++station) {
        EXPECT_EQ(C(arma::uword(3 * station)), 0.5);
        EXPECT_EQ(C(arma::uword(3 * station + 1)), 1.0);
        error = std::max(error, std::abs(C(arma::uword(3 * station + 2)) - exact));
    }
    report("type 10 exchange with the faces", error);
    EXPECT_LT(error, 1e-5);
}
