/*
 * Reads the engine's results after a run: numbers of the selected output, either one row or each
 * column's last number, and the water mass from the dump text.
 */
#include "PhreeqcEngine.h"

#include "Var.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace Geochem {

namespace {
// One cell of the selected output; false unless it holds a double.
bool readCell(IPhreeqc& engine, int row, int column, double& value)
{
    VAR cell;
    // Initialised before the call and cleared after it whether or not it held a number, so nothing
    // the engine stored in the cell is kept.
    VarInit(&cell);
    // A heading or an empty cell is not TT_DOUBLE, so it reads as no number.
    const bool number = engine.GetSelectedOutputValue(row, column, &cell) == VR_OK && cell.type == TT_DOUBLE;
    if (number)
        value = cell.dVal;
    VarClear(&cell);
    return number;
}

bool readLastNumbers(IPhreeqc& engine, int columns, arma::vec& record)
{
    // Row 0's headings are skipped as non-numbers and later rows overwrite earlier ones, so each
    // column ends with its last number; a column never found fails the record.
    std::vector<bool> found(size_t(columns), false);
    for (int row = 0; row < engine.GetSelectedOutputRowCount(); ++row)
        for (int c = 0; c < columns && c < engine.GetSelectedOutputColumnCount(); ++c) {
            double value;
            if (readCell(engine, row, c, value)) {
                record(arma::uword(c)) = value;
                found[size_t(c)] = true;
            }
        }
    for (bool f : found)
        if (!f)
            return false;
    return true;
}

bool readRow(IPhreeqc& engine, int row, int columns, arma::vec& record)
{
    // Row 0 holds the headings, so with only a heading row Last asks for row 0 and fails.
    if (row < 1 || row >= engine.GetSelectedOutputRowCount() || engine.GetSelectedOutputColumnCount() < columns)
        return false;
    for (int c = 0; c < columns; ++c) {
        double value;
        if (!readCell(engine, row, c, value))
            return false;
        record(arma::uword(c)) = value;
    }
    return true;
}
}

void switchFilesOn(IPhreeqc& engine)
{
    engine.SetSelectedOutputFileOn(true);
    engine.SetDumpFileOn(true);
    engine.SetDumpStringOn(true);
}

void accumulate(IPhreeqc& engine, const InputLines& lines)
{
    for (const std::string& line : lines)
        engine.AccumulateLine(line.c_str());
}

bool readRecord(IPhreeqc& engine, RecordRows rows, int columns, arma::vec& record)
{
    // Read into a scratch vector, so record stays as it was when the read fails.
    arma::vec values(arma::uword(columns), arma::fill::zeros);
    const bool complete = rows == RecordRows::All ? readLastNumbers(engine, columns, values)
                          : rows == RecordRows::Last
                              ? readRow(engine, engine.GetSelectedOutputRowCount() - 1, columns, values)
                              : readRow(engine, 1, columns, values);
    if (complete)
        record = values;
    return complete;
}

bool readWaterMass(IPhreeqc& engine, double& kilograms)
{
    const std::string_view key = "-mass_water";
    const std::string_view dump = engine.GetDumpString();
    size_t at = dump.find(key);
    if (at == std::string_view::npos)
        return false;
    // The number after the first "-mass_water" and its blanks or tabs is parsed with '.' as
    // decimal point whatever the locale; zero, negative, non-finite or unparsable text gives
    // false.
    at = dump.find_first_not_of(" \t", at + key.size());
    if (at == std::string_view::npos)
        return false;
    double value = 0.0;
    const auto read = std::from_chars(dump.data() + at, dump.data() + dump.size(), value);
    if (read.ec != std::errc() || !(value > 0.0) || !std::isfinite(value))
        return false;
    kilograms = value;
    return true;
}

} // namespace Geochem
