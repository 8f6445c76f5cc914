// What the run loop writes at an output time of a geochemical model in equilibrium: the state
// of that instant, with the chemistry of that state applied, and the same whatever other output
// times the run has. A short coarse column: 10 cells of 5 cm, one step per shift of 1 cm.
#include "ColumnProfile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>

namespace {
const double shift = 0.01 * 0.32 / 3e-6;
const char* const coarse = "columnCells = 10; stepsPerShift = 1; columnShifts = 4";
// Species of "C" compared with the node's selected output: Ca, Cl, Mg, C (mol/m3).
const char* const totals[] = {"Ca", "Cl", "Mg", "C"};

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

void expectSameRows(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t node = 0; node < a.size(); ++node)
        for (size_t k = 0; k < a[node].size(); ++k)
            EXPECT_NEAR(a[node][k], b[node][k], 1e-9 * std::fabs(b[node][k]) + 1e-15) << "node " << node + 1 << ", C" << k + 1;
}
}

TEST(OutputInstant, ConcentrationsWrittenAtTheEndAreThoseOfTheChemistryThen)
{
    ColumnRun column(coarse);
    ASSERT_TRUE(column.ran) << column.run.error().toStdString();
    const auto rows = resultsAt(column.results(), 4 * shift);
    ASSERT_EQ(rows.size(), 22u);
    for (size_t node = 0; node < rows.size(); ++node) {
        const auto record = lastRecord(column.work.filePath(QStringLiteral("calcite%1.sel").arg(node)));
        for (int k = 0; k < 4; ++k) {
            const double chemistry = 1000 * record.value(totals[k]);  // mol/kgw to mol/m3
            EXPECT_NEAR(rows[node][size_t(k)], chemistry, 1e-4 * chemistry + 1e-9) << totals[k] << " at node " << node + 1;
        }
    }
}

TEST(OutputInstant, AnOutputTimeIsWrittenAsARunEndingThereWritesItAndChangesNothingAfter)
{
    ColumnRun both(coarse);
    ColumnRun endOnly(coarse, QStringLiteral("model.time.output = { %1 }").arg(4 * shift, 0, 'g', 17));
    ColumnRun halfway(coarse, QStringLiteral("model.time.stop = %1; model.time.output = { %1 }").arg(2 * shift, 0, 'g', 17));
    ASSERT_TRUE(both.ran && endOnly.ran && halfway.ran);
    expectSameRows(resultsAt(both.results(), 2 * shift), resultsAt(halfway.results(), 2 * shift));
    expectSameRows(resultsAt(both.results(), 4 * shift), resultsAt(endOnly.results(), 4 * shift));
}
