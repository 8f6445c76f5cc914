#pragma once

#include "KvModelRun.h"
#include "ModelRunner.h"

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <vector>

// The column model (models/calcite-dolomite-column) run in a folder of its own, where the node
// files go: Lua statements run before the model file (settings: "stepsPerShift = 1") and after
// it (changes: "model.time.output = { 100 }"); the results are written to "column.csv" there.
// The plug-ins are those of the build unless another plug-in folder is given.
struct ColumnRun
{
    QTemporaryDir work;
    KvModelRun run;
    bool ran = false;

    explicit ColumnRun(const QString& settings = QString(), const QString& changes = QString(),
                       const QString& plugins = pluginDirectory());
    QString results() const { return work.filePath("column.csv"); }
};

// The rows of a results file at one time: the value columns after time, node, x, y and z, per
// node in the file's order.
std::vector<std::vector<double>> resultsAt(const QString& fileName, double time);

// Profiles along the calcite-dolomite column: dissolved Ca, Mg, Cl and C (mol/kgw), pH, and
// calcite and dolomite (mol per kg of pore water), at positions x (m) from the inlet.
struct ColumnProfile
{
    enum Quantity { Ca, Mg, Cl, C, PH, Calcite, Dolomite, NumQuantities };
    static const char* const names[NumQuantities];

    std::vector<double> x;
    std::array<std::vector<double>, NumQuantities> values;

    // The value of q at position p (linear between positions, the end values beyond the ends).
    double at(Quantity q, double p) const;
    // The integral of q over the positions, linear between them (mol per kg of water times m).
    double integral(Quantity q) const;
    // Where a mineral's zone starts and ends: where its profile crosses half its largest value,
    // linear between positions (a zone that reaches an end ends there); -1 when it is nowhere.
    std::pair<double, double> zone(Quantity mineral) const;
    // The calcite front and the two ends of the dolomite zone.
    std::vector<double> fronts() const;
};

// The reference profile of a run of the column by PHREEQC's transport (a profiles.tsv file).
ColumnProfile referenceProfile(const QString& fileName);

// The node values along the bottom row (y = 0) of a column model after its run: "C" and the
// node attributes "pH" and "EqRxn".
ColumnProfile nodeProfile(KvModelRun& run);

// The bottom row (y = 0) of a column model's results file at one output time: "C" and the
// further columns "pH" and "EqRxn".
ColumnProfile resultsProfile(const QString& fileName, double time);

// The largest difference |ours - reference| of a quantity over our positions in [from, to) at
// least one cell away from every front of the reference, as a share of the reference's range.
double worstError(const ColumnProfile& ours, const ColumnProfile& reference, ColumnProfile::Quantity q, double cell,
                  double from = 0.0, double to = 1e300);
