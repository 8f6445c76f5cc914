/*
 * Helpers for the engine tests. ScratchDir moves the process into a fresh temporary directory so
 * that the dump and selected-output files the engine writes stay apart for each test. runText
 * feeds text to an IPhreeqc engine line by line and runs it. selectedOutput and readTsv turn
 * engine output and tab-separated files into the same Table shape, which value then searches by
 * heading. exitOfChild runs a function in a forked process so that a test can watch it end.
 */
#include "EngineTestSupport.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace geochem_test {

ScratchDir::ScratchDir()
{
    // Saved before the directory changes, so that the destructor can go back to it.
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "geochem-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so on success the pattern is the new path; on
    // failure path_ is left empty.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir()
{
    // Leaves the directory before removing it, and ignores removal errors so that the destructor
    // never throws.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int runText(IPhreeqc& engine, const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    // getline drops each newline, so every accumulated line is one input line; a final line with
    // no newline is still fed.
    while (std::getline(in, line))
        engine.AccumulateLine(line.c_str());
    // Returns the engine's error count for everything accumulated since the last run.
    return engine.RunAccumulated();
}

int runFile(IPhreeqc& engine, const std::string& path)
{
    return runText(engine, readFile(path));
}

Table selectedOutput(IPhreeqc& engine)
{
    Table table;
    for (int r = 0; r < engine.GetSelectedOutputRowCount(); ++r) {
        std::vector<TableCell> row;
        for (int c = 0; c < engine.GetSelectedOutputColumnCount(); ++c) {
            VAR v;
            VarInit(&v);
            // A failed read still leaves v initialised, so the cell below stays Empty.
            EXPECT_EQ(engine.GetSelectedOutputValue(r, c, &v), VR_OK);
            TableCell cell;
            // Only double and string values are kept; any other type gives an Empty cell.
            if (v.type == TT_DOUBLE) {
                cell.kind = TableCell::Kind::Number;
                cell.number = v.dVal;
            } else if (v.type == TT_STRING) {
                cell.kind = TableCell::Kind::Text;
                cell.text = v.sVal;
            }
            // Frees a string value after it has been copied into the cell.
            VarClear(&v);
            // The engine's row 0 holds the headings, so a non-string heading becomes "" and
            // table.rows[0] is the engine's row 1.
            if (r == 0)
                table.headings.push_back(cell.text);
            else
                row.push_back(cell);
        }
        if (r > 0)
            table.rows.push_back(row);
    }
    return table;
}

Table readTsv(const std::string& path)
{
    Table table;
    std::istringstream in(readFile(path));
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (true) {
            const auto tab = line.find('\t', start);
            // Splits on every tab, so "a\t\tb" gives "a", "" and "b", and a trailing tab gives a
            // final empty field.
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (first) {
            table.headings = fields;
            first = false;
            continue;
        }
        std::vector<TableCell> row;
        for (const std::string& f : fields) {
            TableCell cell;
            // Empty fields stay Empty cells; any other field is read as a number, and text that is
            // not a number reads as 0.
            if (!f.empty()) {
                cell.kind = TableCell::Kind::Number;
                cell.number = std::strtod(f.c_str(), nullptr);
            }
            row.push_back(cell);
        }
        table.rows.push_back(row);
    }
    return table;
}

double value(const Table& table, std::size_t row, const std::string& heading)
{
    for (std::size_t c = 0; c < table.headings.size(); ++c)
        if (table.headings[c] == heading && row < table.rows.size() &&
            table.rows[row][c].kind == TableCell::Kind::Number)
            return table.rows[row][c].number;
    return std::numeric_limits<double>::quiet_NaN();
}

double dumpValue(const std::string& dump, const std::string& block, const std::string& name)
{
    // Scanning starts at the first occurrence of block; substr throws std::out_of_range when block
    // is not in the dump.
    std::istringstream in(dump.substr(dump.find(block)));
    std::string word;
    while (in >> word)
        if (word == name) {
            double v = 0;
            in >> v;
            return v;
        }
    return std::numeric_limits<double>::quiet_NaN();
}

int exitOfChild(int (*body)())
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    // Failure to fork, failure to wait and death by a signal all give -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void loadShippedDatabase(IPhreeqc& engine)
{
    // On failure ASSERT_EQ returns from this function, so the two file switches below stay off.
    ASSERT_EQ(engine.LoadDatabase(KAVRA_GEOCHEM_DATABASE), 0) << engine.GetErrorString();
    engine.SetSelectedOutputFileOn(true);
    engine.SetDumpFileOn(true);
}

} // namespace geochem_test
