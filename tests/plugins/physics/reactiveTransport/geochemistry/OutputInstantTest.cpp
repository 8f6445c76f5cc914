// What the run loop writes at an output time of a geochemical model: the state of that
// instant, with the chemistry of that state applied, and the same whatever other output times
// the run has. A short coarse column: 10 cells of 5 cm, one step per shift of 1 cm; in equilibrium
// with calcite and dolomite, or "mixed": calcite in equilibrium and dolomite by its rate, which
// forms as the magnesium water meets the calcite.
#include "ColumnProfile.h"
#include "KvOutputInstant.h"
#include "KvPluginObjectFactory.h"
#include "KvPluginRegistry.h"
#include "KvpFemPhysicsCommon.h"
#include "ModelRunner.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const double shift = 0.01 * 0.32 / 3e-6;
const char* const coarse = "columnCells = 10; stepsPerShift = 1; columnShifts = 4";
// Species of "C" compared with the node's selected output (five digits): Ca, Cl, Mg, C (mol/m3).
const char* const totals[] = {"Ca", "Cl", "Mg", "C"};
const char* const mixed = "model.physics.attributes.reactionType = 'mixed'; model.physics.attributes.Srdol = 0.1; model.physics.attributes.nDol = 1e-3";
// Columns of the results after time, node, x, y and z: the seven species, pH, then EqRxn.
const size_t pHColumn = 7, calciteColumn = 8;

// The last record of a node's selected output, by column heading.
QMap<QString, double> lastRecord(const QString& fileName)
{
    QMap<QString, double> record;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return record;
    QTextStream in(&file);
    const QStringList headings = in.readLine().split('\t');
    QStringList last;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty())
            last = line.split('\t');
    }
    for (int i = 0; i < headings.size() && i < last.size(); ++i)
        record[headings[i].trimmed()] = last[i].toDouble();
    return record;
}

// A written concentration (mol/m3) is the chemistry's (mol/kgw times 1000), but for an
// undershoot of the transport below zero, which the chemistry is handed as zero and leaves to
// the transport.
void expectChemistry(double written, double chemistry, const char* total)
{
    EXPECT_NEAR(std::max(written, 0.0), chemistry, 1e-4 * chemistry + 1e-9) << total << " written " << written;
}

void expectSameRows(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t node = 0; node < a.size(); ++node)
        for (size_t k = 0; k < a[node].size(); ++k)
            EXPECT_NEAR(a[node][k], b[node][k], 1e-9 * std::fabs(b[node][k]) + 1e-15) << "node " << node + 1 << ", C" << k + 1;
}

// A run with output times at 2 and 4 shifts writes each as a run that ends there or writes only
// it; changes: Lua statements after the model file.
void expectOutputTimesIndependent(const QString& changes)
{
    const QString also = changes + "; ";
    ColumnRun both(coarse, changes);
    ColumnRun endOnly(coarse, also + QStringLiteral("model.time.output = { %1 }").arg(4 * shift, 0, 'g', 17));
    ColumnRun halfway(coarse, also + QStringLiteral("model.time.stop = %1; model.time.output = { %1 }").arg(2 * shift, 0, 'g', 17));
    ASSERT_TRUE(both.ran && endOnly.ran && halfway.ran);
    expectSameRows(resultsAt(both.results(), 2 * shift), resultsAt(halfway.results(), 2 * shift));
    expectSameRows(resultsAt(both.results(), 4 * shift), resultsAt(endOnly.results(), 4 * shift));
}
}

TEST(OutputInstant, ConcentrationsWrittenAtTheEndAreThoseOfTheChemistryThen)
{
    ColumnRun column(coarse);
    ASSERT_TRUE(column.ran) << column.run.error().toStdString();
    const auto rows = resultsAt(column.results(), 4 * shift);
    ASSERT_EQ(rows.size(), 22u);
    for (size_t node = 0; node < rows.size(); ++node) {
        SCOPED_TRACE("node " + std::to_string(node + 1));
        const auto record = lastRecord(column.work.filePath(QStringLiteral("calcite%1.sel").arg(node)));
        for (int k = 0; k < 4; ++k)
            expectChemistry(rows[node][size_t(k)], 1000 * record.value(totals[k]), totals[k]);
    }
}

TEST(OutputInstant, AnOutputTimeIsWrittenAsARunEndingThereWritesItAndChangesNothingAfter)
{
    expectOutputTimesIndependent(QString());
}

TEST(OutputInstant, MixedChemistryIsWrittenWithItsEquilibriumReachedAndItsRatesNotAdvanced)
{
    ColumnRun column(coarse, mixed);
    ASSERT_TRUE(column.ran) << column.run.error().toStdString();
    const auto rows = resultsAt(column.results(), 4 * shift);
    ASSERT_EQ(rows.size(), 22u);
    double dolomite = 0.0;
    for (size_t node = 0; node < rows.size(); ++node)
        dolomite = std::max(dolomite, lastRecord(column.work.filePath(QStringLiteral("calcite%1.sel").arg(node))).value("k_Dolomite"));
    ASSERT_GT(dolomite, 1e-9) << "no dolomite formed";
    for (size_t node = 0; node < rows.size(); ++node) {
        SCOPED_TRACE("node " + std::to_string(node + 1));
        const auto record = lastRecord(column.work.filePath(QStringLiteral("calcite%1.sel").arg(node)));
        // The concentrations, pH and calcite of one chemistry run on the written state...
        for (int k = 0; k < 4; ++k)
            expectChemistry(rows[node][size_t(k)], 1000 * record.value(totals[k]), totals[k]);
        EXPECT_NEAR(rows[node][pHColumn], -record.value("la_H+"), 1e-4);
        EXPECT_NEAR(rows[node][calciteColumn], record.value("Calcite"), 1e-4 * record.value("Calcite") + 1e-12);
        // ...that did not carry the dolomite's rate over a step.
        EXPECT_LE(std::fabs(record.value("dk_Dolomite")), 1e-6 * dolomite);
    }
}

// The H+ activity of "C" gets a source divided by the step twice where it falls, so the state
// after a vanishing step has no limit there; it is written as the transport left it, within
// the range of the waters (pH 7 at the inlet, up to 10 in the column), not as such a step
// would drive it.
TEST(OutputInstant, AHydrogenActivityWithoutALimitIsWrittenAsItStands)
{
    const size_t hydrogen = 6;
    for (const QString& changes : {QString(), QString(mixed)}) {
        SCOPED_TRACE(changes.toStdString());
        ColumnRun column(coarse, changes);
        ASSERT_TRUE(column.ran) << column.run.error().toStdString();
        for (double time : {2 * shift, 4 * shift}) {
            const auto rows = resultsAt(column.results(), time);
            ASSERT_EQ(rows.size(), 22u);
            for (size_t node = 0; node < rows.size(); ++node) {
                EXPECT_GE(rows[node][hydrogen], 0.0) << "node " << node + 1 << " at " << time;
                EXPECT_LE(rows[node][hydrogen], 2e-7) << "node " << node + 1 << " at " << time;
            }
        }
    }
}

TEST(OutputInstant, MixedChemistryOutputTimesChangeNothingAfter)
{
    expectOutputTimesIndependent(mixed);
}

// The run loop learns from the metadata which physics compute node attributes of their own and
// so are written from the chemistry of their instant; the others are written when their time
// is reached.
TEST(OutputInstant, OnlyPhysicsThatComputeNodeAttributesWaitForTheirChemistry)
{
    KvPluginRegistry plugins(pluginDirectory());
    KvPluginObjectFactory* factory = plugins.factory("ReactiveTransport");
    ASSERT_NE(factory, nullptr);
    const QStringList computing = {"iphreeqc", "chemicalReaction"};
    const QStringList types = factory->objectTypes("Physics");
    ASSERT_GE(types.size(), 7);
    for (const QString& type : types) {
        std::unique_ptr<KvPluginObject> object(factory->createPluginObject("Physics", type, nullptr, "a", "b"));
        const auto* physics = dynamic_cast<const KvpFemPhysicsCommon*>(object.get());
        ASSERT_NE(physics, nullptr) << type.toStdString();
        EXPECT_EQ(KvOutputInstant::computesNodeValues(*physics->physicsMetaDataMap()), computing.contains(type))
            << type.toStdString();
    }
}
