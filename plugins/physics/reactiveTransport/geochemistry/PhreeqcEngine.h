#pragma once

#include "PhreeqcBlocks.h"

#include "IPhreeqc.hpp"

#include <armadillo>

// The few calls the models make into an engine of the IPhreeqc API (the library or the
// project's own engine behind the same header).
namespace Geochem {

// Switches the selected-output file and the dump file on, and keeps the dump's text for
// readWaterMass; they stay on for the engine's life.
void switchFilesOn(IPhreeqc& engine);

// Hands each line to the engine, in order.
void accumulate(IPhreeqc& engine, const InputLines& lines);

// The rows of the last run's selected output that make a record (row 0 holds the headings).
enum class RecordRows {
    All,   // each column's value from the last row holding a number there
    Last,  // the last row, every column a number
    First  // row 1, every column a number
};

// Reads columns 0 to columns - 1 of the selected output into record; false when a column
// has no number in the rows read. Columns beyond are not read.
bool readRecord(IPhreeqc& engine, RecordRows rows, int columns, arma::vec& record);

// The mass of water (kg) of the solution in the last run's dump; false when it holds none.
bool readWaterMass(IPhreeqc& engine, double& kilograms);

} // namespace Geochem
