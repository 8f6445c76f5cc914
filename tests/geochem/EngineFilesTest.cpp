// The files a run reads and writes are those the names lead to when it runs, as they are then:
// whatever happened to them on the disk since the engine last wrote or read them.
#include "EngineTestSupport.hpp"
#include "FileSizeLimit.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace geochem_test {
namespace {

const char* const dumpState = "DUMP\n-file node.dmp\n-solution 1\nEND\n";
// Reads the dump back and reports its calcium.
const char* const readBack = "INCLUDE$ node.dmp\nSELECTED_OUTPUT\n-reset false\n-totals Ca\n"
                             "RUN_CELLS\n-cells 1\nEND\n";

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The dump text with its calcium total set to 0.25.
std::string withQuarterCalcium(const std::string& dump)
{
    const std::string::size_type at = dump.find("\n    Ca ");
    const std::string::size_type end = dump.find('\n', at + 1);
    return dump.substr(0, at) + "\n    Ca 0.25" + dump.substr(end);
}

double calcium(IPhreeqc& engine)
{
    return value(selectedOutput(engine), 0, "Ca(mol/kgw)");
}

struct Change {
    const char* name;
    std::function<void(const std::string& dump)> apply;
};

const Change changes[] = {
    {"RewrittenInPlace", [](const std::string& dump) { writeFile("node.dmp", withQuarterCalcium(dump)); }},
    {"ReplacedByAnother",
     [](const std::string& dump) {
         writeFile("other.dmp", withQuarterCalcium(dump));
         std::rename("other.dmp", "node.dmp");
     }},
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.name;
}

class ChangedDump : public ::testing::TestWithParam<Change> {};

// Read back unchanged, the dump gives the calcium it was written with; changed on the disk, the
// change.
TEST_P(ChangedDump, IsReadAsItIsNow)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string("SOLUTION 1\nCa 1\nCl 2\nEND\n") + dumpState), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, readBack), 0) << engine.GetErrorString();
    EXPECT_NEAR(calcium(engine), 1e-3, 1e-5);
    ASSERT_EQ(runText(engine, dumpState), 0) << engine.GetErrorString();
    GetParam().apply(readFile("node.dmp"));
    ASSERT_EQ(runText(engine, readBack), 0) << engine.GetErrorString();
    EXPECT_NEAR(calcium(engine), 0.25, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Engine, ChangedDump, ::testing::ValuesIn(changes),
                         [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

TEST(EngineFiles, RemovedDumpIsMissing)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string("SOLUTION 1\nCa 1\nCl 2\nEND\n") + dumpState), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, readBack), 0) << engine.GetErrorString();
    std::remove("node.dmp");
    EXPECT_GE(runText(engine, readBack), 1);
    EXPECT_NE(std::string(engine.GetErrorString()).find("Could not open include file node.dmp"), std::string::npos);
}

// A dump written again goes to the file its name leads to, not to the one it led to before.
TEST(EngineFiles, WrittenWhereTheNameLeadsNow)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string("SOLUTION 1\nCa 1\nCl 2\nEND\n") + dumpState), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, readBack + std::string(dumpState)), 0) << engine.GetErrorString();
    const std::string before = readFile("node.dmp");
    ASSERT_EQ(std::rename("node.dmp", "kept.dmp"), 0);
    ASSERT_EQ(runText(engine, "SOLUTION_MODIFY 1\n-totals\nCa 0.5\nEND\n" + std::string(dumpState)), 0)
        << engine.GetErrorString();
    EXPECT_EQ(readFile("kept.dmp"), before);
    EXPECT_NEAR(dumpValue(readFile("node.dmp"), "SOLUTION_RAW", "Ca"), 0.5, 1e-12);
}

// A dump appended to a file follows the text the engine wrote there before.
TEST(EngineFiles, AnAppendFollowsTheTextWrittenBefore)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string("SOLUTION 1\nCa 1\nCl 2\nEND\n") + dumpState), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, "DUMP\n-file node.dmp\n-append true\n-solution 1\nEND\n"), 0) << engine.GetErrorString();
    const std::string twice = readFile("node.dmp");
    const std::string::size_type second = twice.find("SOLUTION_RAW", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(twice.substr(0, second), twice.substr(second));
}

std::size_t openDescriptors()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        count += entry.is_symlink() ? 1 : 0;
    return count;
}

// The engine holds no file open between runs.
TEST(EngineFiles, NoFileIsHeldOpenBetweenRuns)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    const std::size_t before = openDescriptors();
    std::string dumps = "SOLUTION 1\nCa 1\nCl 2\nEND\n";
    for (int k = 0; k < 20; ++k)
        dumps += "DUMP\n-file node" + std::to_string(k) + ".dmp\n-solution 1\nEND\n";
    ASSERT_EQ(runText(engine, dumps), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, "INCLUDE$ node3.dmp\nEND\n"), 0) << engine.GetErrorString();
    EXPECT_EQ(openDescriptors(), before);
}

// A dump read in a run and written again by that run reaches the disk with the run's text.
TEST(EngineFiles, WrittenAgainAfterAReadInTheSameRun)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string("SOLUTION 1\nCa 1\nCl 2\nEND\n") + dumpState), 0) << engine.GetErrorString();
    writeFile("empty.dmp", "");
    ASSERT_EQ(runText(engine, "INCLUDE$ node.dmp\nINCLUDE$ empty.dmp\nSOLUTION_MODIFY 1\n-totals\nCa 0.5\nEND\n" +
                                  std::string(dumpState)),
              0)
        << engine.GetErrorString();
    EXPECT_NEAR(dumpValue(readFile("node.dmp"), "SOLUTION_RAW", "Ca"), 0.5, 1e-12);
}

// A write that fails (beyond a file size limit, as on a full disk) fails the run that made it,
// naming the file and the reason; the next run writes it.
TEST(EngineFiles, AFailedWriteFailsItsRun)
{
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string("SOLUTION 1\nCa 1\nCl 2\nEND\n") + dumpState), 0) << engine.GetErrorString();
    const std::string modify = "SOLUTION_MODIFY 1\n-totals\nCa 0.5\nEND\n" + std::string(dumpState);
    {
        const FileSizeLimit limit(10);
        ASSERT_TRUE(limit.set());
        EXPECT_EQ(runText(engine, modify), 1);
        const std::string error = engine.GetErrorString();
        EXPECT_EQ(error.rfind("ERROR: Could not write file, node.dmp.\n", 0), 0u) << error;
        EXPECT_NE(error.find(scratch.path() + "/node.dmp: File too large"), std::string::npos) << error;
    }
    ASSERT_EQ(runText(engine, modify), 0) << engine.GetErrorString();
    EXPECT_NEAR(dumpValue(readFile("node.dmp"), "SOLUTION_RAW", "Ca"), 0.5, 1e-12);
}

// With no descriptor left, a dump fails its run, naming the file and the system's reason; 0 when
// it does.
int dumpWithoutDescriptors()
{
    IPhreeqc engine;
    loadShippedDatabase(engine);
    if (runText(engine, "SOLUTION 1\nCa 1\nCl 2\nEND\n") != 0)
        return 1;
    const int lowestFree = ::dup(0);
    const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    if (lowestFree < 0 || ::close(lowestFree) != 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 100;
    const int errors = runText(engine, dumpState);
    const std::string error = engine.GetErrorString();
    std::fputs(error.c_str(), stderr);
    const std::string place = std::filesystem::current_path().string() + "/node.dmp: Too many open files\n";
    return errors == 1 && error == "ERROR: Unable to open dump file \"node.dmp\"\n" + place ? 0 : 2;
}

TEST(EngineFiles, NoDescriptorLeftFailsTheRunWithTheReason)
{
    ScratchDir scratch;
    EXPECT_EQ(exitOfChild(dumpWithoutDescriptors), 0);
}

// Stops the process should a test hang (on a FIFO), rather than the whole run.
class HangGuard {
public:
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

struct Refused {
    const char* name;
    const char* input; // run once solution 1 is dumped to node.dmp and the name is put there
    const char* place; // the name that is not a regular file
    const char* message;
    const char* reason;
};

const Refused refusedNames[] = {
    {"DumpOverALink", "DUMP\n-file link.dmp\n-solution 1\nEND\n", "link.dmp",
     "ERROR: Unable to open dump file \"link.dmp\"\n", "/link.dmp is a symbolic link, not followed"},
    {"DumpIntoAFifo", "DUMP\n-file fifo.dmp\n-solution 1\nEND\n", "fifo.dmp",
     "ERROR: Unable to open dump file \"fifo.dmp\"\n", "/fifo.dmp is a FIFO, not a regular file"},
    {"DumpOverAFolder", "DUMP\n-file folder.dmp\n-solution 1\nEND\n", "folder.dmp",
     "ERROR: Unable to open dump file \"folder.dmp\"\n", "/folder.dmp is a folder, not a regular file"},
    {"SelectedOutputOverALink",
     "SELECTED_OUTPUT\n-file link.sel\n-totals Ca\nRUN_CELLS\n-cells 1\nEND\n", "link.sel",
     "ERROR: Can`t open file, link.sel.\n", "/link.sel is a symbolic link, not followed"},
    {"IncludeOfALink", "INCLUDE$ link.dmp\nEND\n", "link.dmp",
     "\n***********  Could not open include file link.dmp.", "/link.dmp is a symbolic link, not followed"},
    {"IncludeOfAFifo", "INCLUDE$ fifo.dmp\nEND\n", "fifo.dmp",
     "\n***********  Could not open include file fifo.dmp.", "/fifo.dmp is a FIFO, not a regular file"},
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedName : public ::testing::TestWithParam<Refused> {};

// A link, a FIFO or a folder at a file's name is refused, naming it, without following the link
// or waiting on the FIFO; the file a link leads to stays as it was.
TEST_P(RefusedName, IsNamedAndLeftAlone)
{
    const Refused& c = GetParam();
    ScratchDir scratch;
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, std::string("SOLUTION 1\nCa 1\nCl 2\nEND\n") + dumpState), 0) << engine.GetErrorString();
    ASSERT_EQ(::symlink("node.dmp", "link.dmp"), 0);
    ASSERT_EQ(::symlink("node.dmp", "link.sel"), 0);
    ASSERT_EQ(::mkfifo("fifo.dmp", 0644), 0);
    ASSERT_EQ(::mkdir("folder.dmp", 0755), 0);
    const std::string dump = readFile("node.dmp");
    const HangGuard guard;
    EXPECT_GE(runText(engine, c.input), 1);
    const std::string error = engine.GetErrorString();
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_NE(error.find(scratch.path() + c.reason), std::string::npos) << error;
    EXPECT_EQ(readFile("node.dmp"), dump);
    struct stat place {};
    ASSERT_EQ(::lstat(c.place, &place), 0);
    EXPECT_FALSE(S_ISREG(place.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Engine, RefusedName, ::testing::ValuesIn(refusedNames),
                         [](const ::testing::TestParamInfo<Refused>& info) { return info.param.name; });

} // namespace
} // namespace geochem_test

namespace geochem_test {
namespace {

struct Inclusion {
    const char* name;
    const char* input;
    const char* part;  // part.txt
    const char* inner; // inner.txt
};

// Every case defines solution 1 with Ca 1 and Cl 2 (mmol/kgw) and prints its totals.
const Inclusion inclusions[] = {
    {"InsideABlock", "SOLUTION 1\nCa 1\nINCLUDE$ part.txt\nCl 2\nEND\n", "# nothing but a comment\n", ""},
    {"BetweenBodyLines", "SOLUTION 1\nINCLUDE$ part.txt\nCl 2\nEND\n", "Ca 1\n", ""},
    {"Nested", "SOLUTION 1\nINCLUDE$ part.txt\nEND\n", "Ca 1\nINCLUDE$ inner.txt\n", "Cl 2\n"},
    {"WholeBlocksFirst", "INCLUDE$ part.txt\nSOLUTION_MODIFY 1\n-totals\nCl 0.002\nEND\n",
     "SOLUTION 1\nCa 1\nCl 1\nEND\n", ""},
    {"EmptyFileTwice", "INCLUDE$ inner.txt\nSOLUTION 1\nINCLUDE$ inner.txt\nCa 1\nCl 2\nEND\n", "", ""},
};

void PrintTo(const Inclusion& c, std::ostream* os)
{
    *os << c.name;
}

class Included : public ::testing::TestWithParam<Inclusion> {};

// An included file's lines stand where its INCLUDE$ line stood.
TEST_P(Included, LinesStandInPlaceOfTheInclude)
{
    ScratchDir scratch;
    writeFile("part.txt", GetParam().part);
    writeFile("inner.txt", GetParam().inner);
    IPhreeqc engine;
    loadShippedDatabase(engine);
    ASSERT_EQ(runText(engine, GetParam().input), 0) << engine.GetErrorString();
    ASSERT_EQ(runText(engine, "SELECTED_OUTPUT\n-reset false\n-totals Ca Cl\nRUN_CELLS\n-cells 1\nEND\n"), 0)
        << engine.GetErrorString();
    const Table table = selectedOutput(engine);
    EXPECT_NEAR(value(table, 0, "Ca(mol/kgw)"), 1e-3, 1e-6);
    EXPECT_NEAR(value(table, 0, "Cl(mol/kgw)"), 2e-3, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Engine, Included, ::testing::ValuesIn(inclusions),
                         [](const ::testing::TestParamInfo<Inclusion>& info) { return info.param.name; });

} // namespace
} // namespace geochem_test
