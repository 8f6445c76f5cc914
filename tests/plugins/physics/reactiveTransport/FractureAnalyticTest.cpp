// End-to-end runs of the interface physics through the host's run loop, against closed forms.
#include "NetworkMeshes.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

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

namespace {
// A 2-D fracture of 20 type 9 cells along x from 0 to 1, between two blocks of quadrilaterals,
// as SEAMGEN writes it for data/fracture-2d/fracture.int: the blocks' nodes, no cells of their
// own, and SEAMGEN's elements, whose facing nodes are those of the two blocks.
const QString fracture2d = QStringLiteral(KAVRA_TEST_DATA_DIR "/fracture-2d");

QString seamgenNodes()
{
    QFile file(fracture2d + "/fracture.int");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QTextStream in(&file);
    QStringList nodes;
    bool inNodes = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('%')) {
            inNodes = line == "%NODES";
            if (inNodes)
                in.readLine();  // the column header
        } else if (inNodes) {
            const QStringList words = line.split(' ', Qt::SkipEmptyParts);
            nodes << "{" + words.mid(1, 2).join(", ") + "}";
        }
    }
    return "{" + nodes.join(", ") + "}";
}

// SEAMGEN's elements, or the same with each facing pair merged into one node as
// docs/modelling.md shows it.
QString seamgenGroups(bool merged)
{
    const QString load = QString("dofile('%1/fracture_intMesh.lua')").arg(fracture2d);
    if (!merged)
        return load;
    return "(function() local fracture = " + load + R"(
  local same = {}
  local function root(n) while same[n] do n = same[n] end return n end
  for _, group in ipairs(fracture) do
    for _, e in ipairs(group) do
      for _, pair in ipairs({ { 1, 4 }, { 2, 3 } }) do
        local a, b = root(e[pair[1]]), root(e[pair[2]])
        if a ~= b then same[b] = a end
      end
    end
  end
  for _, group in ipairs(fracture) do
    for _, e in ipairs(group) do
      for k = 1, 4 do e[k] = root(e[k]) end
    end
  end
  return fracture end)())";
}

// Held at 1 at x = 0 (edge 4 of cell 1 ends on its node 0 there), closed at x = 1.
QString seamgenFracture(bool merged, double D, double R, double stop, double step)
{
    return model(QString("{ nodes = %1, cells = {}, groups = %2 }").arg(seamgenNodes(), seamgenGroups(merged)),
                 interfacePhysics(2, QString("D = %1, k = %2, phi = %3").arg(D).arg(R).arg(phi), cellEntries(1, {4}, "C", "1")),
                 QString("{ start = 0, stop = %1, step = %2 }").arg(stop).arg(step));
}
}

TEST(SeamgenFracture2d, UnsharedFacingNodesAreRefusedByName)
{
    // Only the inlet's pair (22, 43) is tied, by its prescribed node.
    ModelRunner runner(seamgenFracture(false, 2e-5, R, 1e4, 50));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_FALSE(runner.run());
    EXPECT_EQ(runner.error().toStdString(),
              "The linear system cannot be solved at time 50 (step 1): the facing nodes 23 and 44 of cell 1, "
              "24 and 45 of cell 2, 25 and 46 of cell 3 (20 pairs in all) enter the equations only through "
              "their mean, so that their difference is undetermined: an interface cell of type 9 carries no "
              "transfer between its faces, and no other cell and no prescribed value ties these nodes. Merge "
              "each facing pair into one node (docs/modelling.md, \"Interface (fracture) cells\")");
}

TEST(SeamgenFracture2d, MergedFacingNodesFollowTheSeriesSolution)
{
    // phi R c_t = phi D c_xx on [0, L], c(0) = 1, c_x(L) = 0, c = 0 at first: with a = D / R,
    // c = 1 - sum 4 / (m pi) sin(m pi x / (2 L)) exp(-m^2 pi^2 a t / (4 L^2)) over odd m.
    const double D = 2e-5, L = 1.0, endTime = 2e4, a = D / R;  // the far end shows: a t / L^2 = 0.2
    ModelRunner runner(seamgenFracture(true, D, R, endTime, 50));
    ASSERT_TRUE(runner.load()) << runner.error().toStdString();
    ASSERT_TRUE(runner.run()) << runner.error().toStdString();
    const arma::mat X = runner.coordinates();
    const arma::vec C = runner.species(0);
    double error = 0.0;
    for (int node = 21; node < 42; ++node) {  // the nodes of the first face (22 to 42)
        const double x = X(arma::uword(node), 0);
        double exact = 1.0;
        for (int m = 1; m < 200; m += 2)
            exact -= 4.0 / (m * M_PI) * std::sin(m * M_PI * x / (2 * L)) *
                     std::exp(-m * m * M_PI * M_PI * a * endTime / (4 * L * L));
        error = std::max(error, std::abs(C(arma::uword(node)) - exact));
    }
    report("SEAMGEN's 2-D fracture, facing nodes merged, against the series", error);
    EXPECT_LT(error, 1e-3);
}
