// The files of a run are on the disk, complete, when the run returns, and a run reads a file as it
// is on the disk then, whatever else happened to it. Read as a plain client of the API reads
// them: no flush. The same tests run on the built-in engine and, in a build with -DIPHREEQC_ROOT,
// on the real IPhreeqc.
#include "EngineTestSupport.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace geochem_test {
namespace {

const char* const solution = "SOLUTION 1\nCa 1\nCl 2\nEND\n";
const char* const dumpState = "DUMP\n-file node.dmp\n-solution 1\nEND\n";
// Reads the dump back and reports its calcium.
const char* const readBack = "INCLUDE$ node.dmp\nSELECTED_OUTPUT\n-reset false\n-totals Ca\n"
                             "RUN_CELLS\n-cells 1\nEND\n";

double calcium(IPhreeqc& engine)
{
    return value(selectedOutput(engine), 0, "Ca(mol/kgw)");
}

TEST(EngineFilesOnDisk, AreCompleteWhenTheRunReturns)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string(solution) + "SELECTED_OUTPUT\n-file x.sel\n-reset false\n-totals Ca\n"
                                                      "DUMP\n-file x.dmp\n-solution 1\nRUN_CELLS\n-cells 1\nEND\n"),
              0)
        << engine.GetErrorString();
    // A line of headings and one of values: the calcium alone.
    const std::string selected = readFile("x.sel");
    const std::string::size_type row = selected.find('\n');
    ASSERT_NE(row, std::string::npos) << selected;
    EXPECT_NEAR(std::strtod(selected.c_str() + row, nullptr), 1e-3, 1e-9) << selected;
    EXPECT_NEAR(dumpValue(readFile("x.dmp"), "SOLUTION_RAW", "Ca"), 1e-3, 1e-9);

    ASSERT_EQ(runText(engine, "SOLUTION_MODIFY 1\n-totals\nCa 0.5\nEND\nDUMP\n-file x.dmp\n-solution 1\nEND\n"), 0)
        << engine.GetErrorString();
    EXPECT_NEAR(dumpValue(readFile("x.dmp"), "SOLUTION_RAW", "Ca"), 0.5, 1e-12);
}

// With the dump string on, a run keeps the text its dump file holds; off, it says so.
TEST(EngineFilesOnDisk, TheDumpStringIsTheLastDumpsText)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    engine.SetDumpFileOn(true);
    EXPECT_STREQ(engine.GetDumpString(), "GetDumpString: DumpStringOn not set.\n");
    engine.SetDumpStringOn(true);
    ASSERT_EQ(runText(engine, std::string(solution) + dumpState), 0) << engine.GetErrorString();
    EXPECT_EQ(engine.GetDumpString(), readFile("node.dmp"));
    EXPECT_NEAR(dumpValue(engine.GetDumpString(), "SOLUTION_RAW", "-mass_water"), 1.0, 1e-9);
    // A run without a dump leaves the last one.
    ASSERT_EQ(runText(engine, "SOLUTION 2\nNa 1\nEND\n"), 0) << engine.GetErrorString();
    EXPECT_EQ(engine.GetDumpString(), readFile("node.dmp"));
}

// One digit of the calcium total changed in place: the file keeps its length.
TEST(EngineFilesOnDisk, ARewriteOfTheSameLengthIsReadAsItIsNow)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string(solution) + dumpState), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, readBack), 0) << engine.GetErrorString();
    ASSERT_NEAR(calcium(engine), 1e-3, 1e-9);
    ASSERT_EQ(runText(engine, dumpState), 0) << engine.GetErrorString();
    const std::string dump = readFile("node.dmp");
    const std::string::size_type line = dump.find("\n    Ca ");
    ASSERT_NE(line, std::string::npos) << dump;
    const std::string::size_type digit = dump.find_first_of("123456789", line + 8);
    ASSERT_EQ(dump[digit], '1') << dump;
    {
        std::fstream file("node.dmp", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(digit));
        file.put('3');
    }
    ASSERT_EQ(readFile("node.dmp").size(), dump.size());
    ASSERT_EQ(runText(engine, readBack), 0) << engine.GetErrorString();
    EXPECT_NEAR(calcium(engine), 3e-3, 1e-4);
}

struct Step {
    double before = 0; // the calcium read back
    double after = 0;  // once calcite dissolved
    std::string dump;  // left on the disk
};

// A fresh engine dumps solution 1; between acts on the dump; then a step reads it back, dissolves
// calcite and dumps again.
Step stepAfter(void (*between)())
{
    IPhreeqc engine;
    loadShippedDatabase(engine);
    EXPECT_EQ(runText(engine, std::string(solution) + dumpState), 0) << engine.GetErrorString();
    between();
    EXPECT_EQ(runText(engine, std::string(readBack) + "EQUILIBRIUM_PHASES 1\nCalcite 0 1e-3\nEND\n"
                                                      "RUN_CELLS\n-cells 1\nEND\n" + dumpState),
              0)
        << engine.GetErrorString();
    const Table table = selectedOutput(engine);
    return {value(table, 0, "Ca(mol/kgw)"), value(table, 1, "Ca(mol/kgw)"), readFile("node.dmp")};
}

// A touch and a chmod of the dump between runs change nothing in what the run computes.
TEST(EngineFilesOnDisk, AChangeOfMetadataLeavesTheResults)
{
    ScratchDir scratch;
    const Step clean = stepAfter([] {});
    const Step touched = stepAfter([] {
        const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        EXPECT_EQ(::utimensat(AT_FDCWD, "node.dmp", now, 0), 0);
        EXPECT_EQ(::chmod("node.dmp", 0664), 0);
    });
    EXPECT_EQ(touched.before, clean.before);
    EXPECT_EQ(touched.after, clean.after);
    EXPECT_EQ(touched.dump, clean.dump);
}

// With at most 16 descriptors, dumps to 30 files, each in a run of its own, and reads each back;
// 0 when all went well.
int dumpsToThirtyFiles()
{
    const rlimit limit{16, 16};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 100;
    IPhreeqc engine;
    if (engine.LoadDatabase(KAVRA_GEOCHEM_DATABASE) != 0 || runText(engine, solution) != 0)
        return 1;
    engine.SetDumpFileOn(true);
    for (int k = 0; k < 30; ++k) {
        const std::string name = "node" + std::to_string(k) + ".dmp";
        if (runText(engine, "DUMP\n-file " + name + "\n-solution 1\nEND\n") != 0)
            return 2;
        if (runText(engine, "INCLUDE$ " + name + "\nEND\n") != 0)
            return 3;
    }
    return 0;
}

TEST(EngineFilesOnDisk, SixteenDescriptorsAreEnough)
{
    ScratchDir scratch;
    EXPECT_EQ(exitOfChild(dumpsToThirtyFiles), 0);
}

} // namespace
} // namespace geochem_test
