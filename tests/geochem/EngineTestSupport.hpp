// Helpers shared by the engine tests: a scratch working directory, feeding input, tables.
#pragma once

#include "IPhreeqc.hpp"

#include <string>
#include <vector>

namespace geochem_test {

// Creates a fresh directory, makes it the working directory and restores the old one on exit.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

struct TableCell {
    enum class Kind { Empty, Number, Text } kind = Kind::Empty;
    double number = 0;
    std::string text;
};

struct Table {
    std::vector<std::string> headings;
    std::vector<std::vector<TableCell>> rows;
};

std::string readFile(const std::string& path);
// Accumulates every line of text and runs it; returns the error count.
int runText(IPhreeqc& engine, const std::string& text);
int runFile(IPhreeqc& engine, const std::string& path);
// The engine's selected output (row 0 as headings).
Table selectedOutput(IPhreeqc& engine);
// A tab-separated table: headings first, "" for an empty cell.
Table readTsv(const std::string& path);
// The value of a heading in a row of the table; NaN when absent.
double value(const Table& table, std::size_t row, const std::string& heading);
// "-name value" of a dump block (the first one after the block keyword).
double dumpValue(const std::string& dump, const std::string& block, const std::string& name);

// The exit status of body run in a child process; -1 when it did not exit.
int exitOfChild(int (*body)());

// A fresh engine with the shipped database and both files switched on.
void loadShippedDatabase(IPhreeqc& engine);

} // namespace geochem_test
