// A "chemicalReaction" model through the host's run loop, the module and its engine: kinetic
// calcite and dolomite in an undersaturated water, the boundary solution (MgCl2, "Alkalanity")
// prescribed at the inlet nodes. No reference run exists for it: its profiles must converge as
// the step and the cell are halved.
#include "DecimalCommaLocale.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"
#include "ModelRunner.h"
#include "StructuredMesh.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
const int PH = 4, Mineral = 8, PoroM = 10;

const char* const physics = R"({
    type = "chemicalReaction",
    attributes = {
      iPhreeqcDataBase = "%1", reactionType = "Kinetics", FileRxnBc = "", Alkalanity = true,
      Temp = 25, pH = 6.8, Pe = 4, Dw = 1, Mw = 1, Alk = 0.0006,
      Ca = 0.0002, Cl = 0.0005, Mg = 0.0001, C = 0.001, Fe = 0, Na = 0.0005,
      nEcal = 0, nEdol = 0, SIcal = 0, SIdol = 0, nCal = 0.05, nDol = 0.02, SrCal = 0.05, Srdol = 0.1,
      Porosity = 0.3,
      Tempbc = 25, Pebc = 4, Dwbc = 1, Mwbc = 1, Alkbc = 0, pHbc = 7,
      Cabc = 0, Clbc = 0.002, Mgbc = 0.001, Cbc = 0, Febc = 0, Nabc = 0,
    },
    properties = { { D = 1e-8, k = 1, phi = 0.3, h = 1, v = { 1e-5, 0 } } },
    stateVars = { C = { 0, 0, 0, 0, 0, 0, 0 } },
    nodeAttributes = {
      IonSol = { 0, 0, 0, 0, 0, 0, 0 }, SIndex = { 0, 0 }, pH = { 7 }, EqRxn = { 0, 0, 0, 0 },
      Mineral = { 0, 0, 0, 0 }, poroM = { 0.3, 1e-12, 1 }, KinCtr = { 1 },
    },
    bc = {
      { type = "node concentration", nodes = "xmin", C = { 0, 0, 0, 0, 0, 0, 0 } },
      { type = "surface flux", borders = "xmax", q = { 0, 0, 0, 0, 0, 0, 0 } },
    },
  })";

// Profiles of the column at its end time: Ca, Mg, Cl, C (mol/m3), pH, kinetic calcite and
// dolomite (mol), one row per node on y = 0, ordered by x.
const char* const quantities[] = {"Ca", "Mg", "Cl", "C", "pH", "calcite", "dolomite"};

arma::mat kineticProfiles(int cells, double step, double stop, QString& error)
{
    const StructuredMesh mesh(KvQuad4, {cells, 1, 1}, {0.1, 0.01, 1.0});
    ModelRunner runner(QString("{ mesh = %1, physics = %2, time = { start = 0, stop = %3, step = %4 } }")
                           .arg(mesh.lua(), QString(physics).arg(KAVRA_GEOCHEM_DATABASE))
                           .arg(stop)
                           .arg(step));
    const QString here = QDir::currentPath();
    QDir::setCurrent(runner.directory());
    const bool ran = runner.load() && runner.run();
    QDir::setCurrent(here);
    error = runner.error();
    if (!ran)
        return arma::mat();
    const arma::mat values = runner.values(), x = runner.coordinates();
    const KvValueAccessor* pH = runner.model().physics()->nodeAttrAc(PH);
    const KvValueAccessor* minerals = runner.model().physics()->nodeAttrAc(Mineral);
    arma::mat rows(arma::uword(cells + 1), 8);
    for (int node = 0, row = 0; node < runner.numNodes(); ++node) {
        const arma::uword n = arma::uword(node);
        if (x(n, 1) != 0.0)
            continue;
        rows.row(arma::uword(row++)) = arma::rowvec{x(n, 0),           values(n, 0),       values(n, 2),
                                                    values(n, 1),      values(n, 3),       pH->value(node)[0],
                                                    minerals->value(node)[0], minerals->value(node)[2]};
    }
    return rows.rows(arma::sort_index(rows.col(0)));
}

// The largest change of each profile between two runs at the nodes of a coarser mesh of
// cells cells, past the inlet node, whose values are prescribed.
arma::rowvec change(const arma::mat& a, const arma::mat& b, int cells)
{
    const arma::uword strideA = (a.n_rows - 1) / arma::uword(cells), strideB = (b.n_rows - 1) / arma::uword(cells);
    arma::rowvec worst(a.n_cols - 1, arma::fill::zeros);
    for (arma::uword i = 1; i <= arma::uword(cells); ++i)
        for (arma::uword q = 1; q < a.n_cols; ++q)
            worst(q - 1) = std::max(worst(q - 1), std::fabs(a(i * strideA, q) - b(i * strideB, q)));
    return worst;
}
}

namespace {
QString columnModel(int cells)
{
    const StructuredMesh mesh(KvQuad4, {cells, 1, 1}, {0.01 * cells, 0.01, 1.0});
    return QString("{ mesh = %1, physics = %2, time = { start = 0, stop = 500, step = 100 } }")
        .arg(mesh.lua(), QString(physics).arg(KAVRA_GEOCHEM_DATABASE));
}

// Every file a run of the column leaves in its folder (the CSV results and the engine's files),
// by name.
QMap<QString, QByteArray> columnFiles(int cells)
{
    ModelRunner runner(columnModel(cells));
    const QString here = QDir::currentPath();
    EXPECT_TRUE(QDir::setCurrent(runner.directory()));
    const bool ran = runner.load() && runner.model().run(runner.directory() + "/results.csv");
    QDir::setCurrent(here);
    EXPECT_TRUE(ran) << runner.error().toStdString();
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(runner.directory()).entryList(QDir::Files)) {
        QFile file(runner.directory() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(name, file.readAll());
    }
    return files;
}
}

TEST(KineticColumn, ADecimalCommaLocaleGivesTheBytesOfTheCLocale)
{
    // One cell: a node's inputs, selected output and dumps; three cells: the column and its CSV.
    // The C locale alone (as a Qt host sets it) reaches an engine that reads with the C library
    // even where the C++ global locale stays "C".
    for (int cells : {1, 3}) {
        const QMap<QString, QByteArray> expected = columnFiles(cells);
        EXPECT_TRUE(expected.contains("results.csv"));
        EXPECT_TRUE(expected.contains("calcite0.sel"));
        for (const DecimalCommaLocale::Scope scope : {DecimalCommaLocale::CAndCxx, DecimalCommaLocale::COnly}) {
            const char* locales = scope == DecimalCommaLocale::COnly ? "C locale only" : "C and C++ locales";
            SCOPED_TRACE(testing::Message() << cells << " cells, " << locales);
            DecimalCommaLocale locale(scope);
            SKIP_WITHOUT_DECIMAL_COMMA(locale);
            const QMap<QString, QByteArray> files = columnFiles(cells);
            EXPECT_EQ(files.keys(), expected.keys());
            for (const QString& name : expected.keys())
                EXPECT_EQ(files.value(name).toStdString(), expected.value(name).toStdString()) << name.toStdString();
        }
    }
}

TEST(KineticColumn, BoundarySolutionFlowsInWhileCalciteDissolves)
{
    ModelRunner runner(columnModel(10));
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(runner.directory()));
    const bool loaded = runner.load();
    const arma::mat initial = loaded ? runner.values() : arma::mat();
    const bool ran = loaded && runner.run();
    QDir::setCurrent(here);
    ASSERT_TRUE(ran) << runner.error().toStdString();
    EXPECT_TRUE(QFile::exists(runner.directory() + "/BC.sel"));

    const arma::mat values = runner.values();
    const arma::mat x = runner.coordinates();
    const KvValueAccessor* minerals = runner.model().physics()->nodeAttrAc(Mineral);
    const KvValueAccessor* porosity = runner.model().physics()->nodeAttrAc(PoroM);
    for (int node = 0; node < runner.numNodes(); ++node) {
        SCOPED_TRACE(node);
        const arma::uword n = arma::uword(node);
        if (x(n, 0) == 0.0) {
            // The boundary solution: 1 mmol/L MgCl2 in mol/m3, pH 7.
            EXPECT_NEAR(values(n, 0), 0.0, 1e-12);
            EXPECT_NEAR(values(n, 1), 2.0, 2e-3);
            EXPECT_NEAR(values(n, 2), 1.0, 1e-3);
            EXPECT_NEAR(-std::log10(values(n, 6)), 7.0, 0.05);
            continue;
        }
        // Each step updates the porosity triple of the step before, from the model's values on:
        // dissolution opens the pores a little.
        const double* poroM = porosity->value(node);
        EXPECT_GT(poroM[0], 0.3);
        EXPECT_LT(poroM[0], 0.3001);
        EXPECT_NEAR(poroM[1], 1e-12, 1e-14);
        EXPECT_NEAR(poroM[2], 1.0, 1e-2);
        // The water dissolves calcite: less calcite, and more calcium where the inflow has not
        // yet come.
        EXPECT_LT(minerals->value(node)[0], 0.05);
        EXPECT_GT(minerals->value(node)[0], 0.049);
        if (x(n, 0) > 0.05) {
            EXPECT_GT(values(n, 0), initial(n, 0));
        }
    }
}

// Dissolved species, pH and the kinetic minerals converge at first order or better. Each step
// hands the node's mineral amounts (0.05 and 0.02 mol) to the engine as six-digit numbers, rounded
// to 1e-7 mol, where a step dissolves about 1e-6 mol: the amounts are kept at full precision
// beside the text, else that rounding would add up over the steps and grow as the step is halved.
TEST(KineticColumn, ProfilesConvergeAsStepAndCellAreHalved)
{
    const double stop = 2000;
    QString error;
    std::vector<arma::mat> runs;
    for (int level = 0; level < 3; ++level) {
        runs.push_back(kineticProfiles(10 << level, 100.0 / (1 << level), stop, error));
        ASSERT_FALSE(runs.back().is_empty()) << error.toStdString();
    }
    const arma::rowvec first = change(runs[0], runs[1], 10), second = change(runs[1], runs[2], 10);
    const arma::mat& finest = runs[2];
    for (arma::uword q = 0; q < first.n_elem; ++q) {
        const arma::vec profile = finest.col(q + 1);
        const double range = profile.max() - profile.min();
        std::printf("[ refine   ] %-8s change %.3g then %.3g (ratio %.2f), range %.3g\n", quantities[q], first(q),
                    second(q), second(q) / first(q), range);
        EXPECT_LT(second(q), 0.75 * first(q)) << quantities[q];
        EXPECT_LT(second(q), (q < 5 ? 0.05 : 0.1) * range) << quantities[q];
    }
}
