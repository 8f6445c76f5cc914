// The engine under a decimal-comma locale: it reads its database and inputs and writes its
// selected output and dumps byte for byte as under "C".
#include "DecimalCommaLocale.h"
#include "EngineTestSupport.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace geochem_test {
namespace {

// Every file the runs leave in the working directory, and the selected output's cells as text.
std::map<std::string, std::string> runNode(const std::string& caseDir, const std::vector<const char*>& runs)
{
    ScratchDir dir;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    for (const char* run : runs)
        EXPECT_EQ(runFile(engine, std::string(GEOCHEM_CASES_DIR) + "/" + caseDir + "/" + run + ".pqi"), 0)
            << engine.GetErrorString();
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files[entry.path().filename().string()] = readFile(entry.path().string());
    std::string& cells = files["selected output"];
    const Table table = selectedOutput(engine);
    for (const std::vector<TableCell>& row : table.rows)
        for (const TableCell& cell : row) {
            char number[32];
            cells += std::string(number, std::to_chars(number, number + sizeof number, cell.number).ptr);
            cells += "\t" + cell.text + "\n";
        }
    return files;
}

TEST(DecimalCommaLocale, NodeRunsGiveTheBytesOfTheCLocale)
{
    const struct
    {
        const char* dir;
        std::vector<const char*> runs;
    } cases[] = {{"06-node-equilibrium", {"1-ic", "2-step"}},
                 {"10-node-kinetics-iphreeqc-30C", {"1-ic", "2-step"}},
                 {"12-boundary-solution", {"input"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        const std::map<std::string, std::string> expected = runNode(c.dir, c.runs);
        EXPECT_GE(expected.size(), 2u);
        DecimalCommaLocale locale;
        SKIP_WITHOUT_DECIMAL_COMMA(locale);
        ASSERT_NE(std::strtod("0.5", nullptr), 0.5);  // the locale does change text numbers
        EXPECT_EQ(runNode(c.dir, c.runs), expected);
    }
}

} // namespace
} // namespace geochem_test
