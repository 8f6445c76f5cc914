// The calcite-dolomite column (models/calcite-dolomite-column) through the host's run loop, the
// module and its engine, against runs of the same column by PHREEQC's own transport: converged
// on 800 cells (tests/geochem/column-fine) and the benchmark's 50 cells
// (tests/geochem/column/profiles.tsv, t = 20 shifts = 21333 s): a 0.5 m column of calcite
// flushed with 1 mmol/L MgCl2, equilibrium with calcite and dolomite at every node. The run
// writes its profiles at 20 shifts with the converged reference's as CSV into the test's build
// folder (calcite-dolomite-column-profiles.csv).
#include "ColumnProfile.h"
#include "LogCapture.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {
const double cell = 0.01;
const double shift = cell * 0.32 / 3e-6;

void writeProfiles(const QString& fileName, const ColumnProfile& ours, const ColumnProfile& ref)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    out << "x_m";
    for (const char* name : ColumnProfile::names)
        out << ',' << name << ',' << name << "_reference";
    out << '\n';
    for (size_t i = 0; i < ours.x.size(); ++i) {
        out << QString::number(ours.x[i], 'g', 10);
        for (int q = 0; q < ColumnProfile::NumQuantities; ++q)
            out << ',' << QString::number(ours.values[q][i], 'g', 10) << ','
                << QString::number(ref.at(ColumnProfile::Quantity(q), ours.x[i]), 'g', 10);
        out << '\n';
    }
}

// The largest change of a quantity from one run to another at the first run's positions, as a
// share of the reference's range.
double largestChange(const ColumnProfile& a, const ColumnProfile& b, ColumnProfile::Quantity q,
                     const ColumnProfile& reference)
{
    const std::vector<double>& r = reference.values[q];
    double worst = 0.0;
    for (size_t i = 0; i < a.x.size(); ++i)
        worst = std::max(worst, std::fabs(a.values[q][i] - b.at(q, a.x[i])));
    return worst / (*std::max_element(r.begin(), r.end()) - *std::min_element(r.begin(), r.end()));
}

void printFronts(const char* label, const ColumnProfile& p)
{
    const std::vector<double> f = p.fronts();
    std::printf("[ fronts   ] %-9s calcite from %.3f m, dolomite %.3f to %.3f m\n", label, f[0], f[1], f[2]);
}
}

// Against PHREEQC's own transport of the same column converged on 800 cells
// (tests/geochem/column-fine, from ../shared/geochem/column-fine) at 20 and 30 shifts: every
// profile within 5 % of the reference's range at every node more than one cell from a calcite
// or dolomite front of the reference (at a front each dissolved species steps within a
// millimetre or two, which a 1 cm node cannot follow), and the fronts within one cell. Prints
// the amounts below zero the run handed to the chemistry as zero.
TEST(CalciteDolomiteColumn, EveryProfileMatchesTheReferenceNodeByNode)
{
    LogCapture log(QStringLiteral("ReactiveTransport.*"));
    auto column = std::make_unique<ColumnRun>(
        QStringLiteral("columnShifts = 30"),
        QStringLiteral("model.time.output = { %1, %2 }").arg(20 * shift, 0, 'g', 17).arg(30 * shift, 0, 'g', 17));
    ASSERT_TRUE(column->ran) << column->run.error().toStdString();
    for (int shifts : {20, 30}) {
        SCOPED_TRACE(shifts);
        const ColumnProfile ours = resultsProfile(column->results(), shifts * shift);
        const ColumnProfile ref =
            referenceProfile(QStringLiteral(GEOCHEM_COLUMN_FINE_REFERENCE "/shifts-%1/profiles.tsv").arg(shifts));
        ASSERT_EQ(ours.x.size(), 51u);
        ASSERT_EQ(ref.x.size(), 800u);
        if (shifts == 20)
            writeProfiles(QStringLiteral(COLUMN_PROFILES_CSV), ours, ref);

        std::printf("[ %2d shifts ]\n", shifts);
        printFronts("ours", ours);
        printFronts("reference", ref);
        const std::vector<double> fronts = ours.fronts(), refFronts = ref.fronts();
        for (size_t i = 0; i < fronts.size(); ++i)
            EXPECT_NEAR(fronts[i], refFronts[i], cell * (1 + 1e-9)) << "front " << i;
        for (int q = 0; q < ColumnProfile::NumQuantities; ++q) {
            const double worst = worstError(ours, ref, ColumnProfile::Quantity(q), cell);
            std::printf("[ profile  ] %-8s worst error %.2f %% of the reference's range\n", ColumnProfile::names[q],
                        100 * worst);
            EXPECT_LE(worst, 0.05) << ColumnProfile::names[q];
        }

        // The water the front has not reached: the initial pore water (charge balance, mol/kgw)
        // equilibrated with calcite, as the reference starts it.
        EXPECT_NEAR(ours.values[ColumnProfile::PH].back(), ref.values[ColumnProfile::PH].back(), 2e-3);
        EXPECT_NEAR(ours.values[ColumnProfile::Calcite].back(), ref.values[ColumnProfile::Calcite].back(), 1e-8);
        EXPECT_NEAR(ours.values[ColumnProfile::Ca].back(), ref.values[ColumnProfile::Ca].back(), 1e-7);
    }
    column.reset();
    for (const QString& line : log.texts(QStringLiteral("ReactiveTransport.3")))
        std::printf("[ below 0  ] %s\n", qPrintable(line));
}

// At each output time (10 and 20 shifts, read from the results file) the column holds the
// chloride and magnesium that came in by the inlet's flux, and calcium and carbonate, dissolved
// and in the minerals, agree: the water that leaves has as much of one as of the other. A
// prescribed inlet concentration brings 4-8 % more chloride in; minerals one step older than the
// concentrations break the calcium-carbonate balance by 5e-4. The undershoot of the first steps
// ahead of the sharp inlet front is handed to the chemistry as zero and kept by the
// transport, so it adds no chloride.
TEST(CalciteDolomiteColumn, EveryOutputTimeBalancesInflowWaterAndMinerals)
{
    ColumnRun column;
    ASSERT_TRUE(column.ran) << column.run.error().toStdString();
    for (int shifts : {10, 20}) {
        SCOPED_TRACE(shifts);
        const ColumnProfile p = resultsProfile(column.results(), shifts * shift);
        ASSERT_EQ(p.x.size(), 51u);
        const double inflow = shifts * cell;  // m of inflow water
        EXPECT_NEAR(p.integral(ColumnProfile::Cl), 2e-3 * inflow, 5e-3 * 2e-3 * inflow);
        EXPECT_NEAR(p.integral(ColumnProfile::Mg) + p.integral(ColumnProfile::Dolomite), 1e-3 * inflow,
                    5e-3 * 1e-3 * inflow);

        const double calcite = p.integral(ColumnProfile::Calcite), dolomite = p.integral(ColumnProfile::Dolomite);
        const double calcium = p.integral(ColumnProfile::Ca) + calcite + dolomite;
        const double carbonate = p.integral(ColumnProfile::C) + calcite + 2 * dolomite;
        EXPECT_NEAR(carbonate, calcium, 1e-5 * calcium);
        // The outlet water is still the initial one: what the column held less what has left.
        const double water = p.values[ColumnProfile::Ca].back(), mineral = p.values[ColumnProfile::Calcite].back();
        EXPECT_NEAR(calcium, p.x.back() * (water + mineral) - inflow * water, 1e-4 * calcium);
    }
}

// The model's step and mesh: each profile changes less from half to a quarter of a shift per
// step than from one to half a shift, and halving the cells at a quarter of a shift changes it
// by less than 5 % of its range. Prints each run's errors against the reference.
TEST(CalciteDolomiteColumn, ProfilesSettleAsTheStepAndTheCellAreRefined)
{
    const ColumnProfile ref = referenceProfile(QStringLiteral(GEOCHEM_COLUMN_REFERENCE));
    std::vector<ColumnProfile> runs;
    for (const char* settings : {"stepsPerShift = 1", "stepsPerShift = 2", "stepsPerShift = 4",
                                 "stepsPerShift = 4; columnCells = 100"}) {
        ColumnRun column(settings);
        ASSERT_TRUE(column.ran) << column.run.error().toStdString();
        runs.push_back(nodeProfile(column.run));
        std::printf("[ refine   ] %-36s error", settings);
        for (int q = 0; q < ColumnProfile::NumQuantities; ++q)
            std::printf(" %s %.2f", ColumnProfile::names[q],
                        100 * worstError(runs.back(), ref, ColumnProfile::Quantity(q), cell));
        const std::vector<double> f = runs.back().fronts();
        std::printf(" %% | fronts %.3f %.3f %.3f m\n", f[0], f[1], f[2]);
    }
    for (int q = 0; q < ColumnProfile::NumQuantities; ++q) {
        const auto quantity = ColumnProfile::Quantity(q);
        const double halfShift = largestChange(runs[0], runs[1], quantity, ref);
        const double quarterShift = largestChange(runs[1], runs[2], quantity, ref);
        const double halfCell = largestChange(runs[2], runs[3], quantity, ref);
        std::printf("[ refine   ] %-8s change %.2f %% to half a shift, %.2f %% to a quarter, %.2f %% to half the cell\n",
                    ColumnProfile::names[q], 100 * halfShift, 100 * quarterShift, 100 * halfCell);
        EXPECT_LT(quarterShift, halfShift) << ColumnProfile::names[q];
        EXPECT_LT(halfCell, 0.05) << ColumnProfile::names[q];
    }
}

// Chloride, which no reaction touches, follows its plain transport: the chemistry's source is
// the change the engine made to what it was handed, so the six-digit rounding of the step
// input adds nothing, however many steps there are.
TEST(CalciteDolomiteColumn, ChlorideFollowsItsPlainTransport)
{
    const QString settings = QStringLiteral("stepsPerShift = 8; columnShifts = 6");
    ColumnRun chemistry(settings);
    ColumnRun plain(settings, QStringLiteral("model.physics.type = 'fixed'; model.physics.attributes = {};"
                                             " model.physics.nodeAttributes = nil; model.physics.gaussAttributes = nil;"
                                             " model.physics.properties[1].R = 0; model.output = nil"));
    ASSERT_TRUE(chemistry.ran) << chemistry.run.error().toStdString();
    ASSERT_TRUE(plain.ran) << plain.run.error().toStdString();
    const std::vector<std::vector<double>> ours = resultsAt(chemistry.results(), 6 * shift);
    const std::vector<std::vector<double>> transported = resultsAt(plain.results(), 6 * shift);
    ASSERT_EQ(ours.size(), 102u);
    ASSERT_EQ(transported.size(), ours.size());
    const int chloride = 1;
    double worst = 0.0;
    for (size_t node = 0; node < ours.size(); ++node)
        worst = std::max(worst, std::fabs(ours[node][chloride] - transported[node][chloride]));
    std::printf("[ chloride ] largest difference from its plain transport %.3g mol/m3 (inflow 2)\n", worst);
    EXPECT_LE(worst, 1e-8 * 2.0);
}

// Upstream of the dolomite zone the carbonate is washed out and the pH follows from the charge
// balance of the chloride and magnesium that came in: it approaches the converged reference as
// the cells and the step are halved together.
TEST(CalciteDolomiteColumn, PHWithoutCarbonateApproachesTheReferenceAsCellsAndStepsAreHalved)
{
    const ColumnProfile ref = referenceProfile(QStringLiteral(GEOCHEM_COLUMN_FINE_REFERENCE "/shifts-20/profiles.tsv"));
    const double washedOut = ref.zone(ColumnProfile::Dolomite).first - cell;
    ASSERT_GT(washedOut, 3 * cell);
    std::vector<double> errors;
    for (const char* settings : {"columnCells = 50; stepsPerShift = 4", "columnCells = 100; stepsPerShift = 8"}) {
        ColumnRun column(settings);
        ASSERT_TRUE(column.ran) << column.run.error().toStdString();
        const ColumnProfile ours = nodeProfile(column.run);
        errors.push_back(worstError(ours, ref, ColumnProfile::PH, cell, 0.0, washedOut));
        std::printf("[ pH       ] %-36s worst error %.2f %% of the reference's range upstream of %.3f m\n", settings,
                    100 * errors.back(), washedOut);
    }
    EXPECT_LT(errors[1], errors[0]);
    EXPECT_LT(errors[1], 0.02);
}
