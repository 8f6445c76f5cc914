#include "PhreeqcEngine.h"

#include "Var.h"

#include <vector>

namespace Geochem {

namespace {
// One cell of the selected output; false unless it holds a double.
bool readCell(IPhreeqc& engine, int row, int column, double& value)
{
    VAR cell;
    VarInit(&cell);
    const bool number = engine.GetSelectedOutputValue(row, column, &cell) == VR_OK && cell.type == TT_DOUBLE;
    if (number)
        value = cell.dVal;
    VarClear(&cell);
    return number;
}

bool readLastNumbers(IPhreeqc& engine, int columns, arma::vec& record)
{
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
}

void accumulate(IPhreeqc& engine, const InputLines& lines)
{
    for (const std::string& line : lines)
        engine.AccumulateLine(line.c_str());
}

bool readRecord(IPhreeqc& engine, RecordRows rows, int columns, arma::vec& record)
{
    arma::vec values(arma::uword(columns), arma::fill::zeros);
    const bool complete = rows == RecordRows::All ? readLastNumbers(engine, columns, values)
                          : rows == RecordRows::Last
                              ? readRow(engine, engine.GetSelectedOutputRowCount() - 1, columns, values)
                              : readRow(engine, 1, columns, values);
    if (complete)
        record = values;
    return complete;
}

} // namespace Geochem
