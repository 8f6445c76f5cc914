// kavra as a process under faults: Lua errors raised while the model is read, signals, memory
// running out and paths that are no UTF-8. Each case checks the status, the message and that
// the earlier out.csv is left as it was.
#include "KavraModelFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// One model that kavra must refuse: the Lua that builds it and the words its error message must
// carry; name labels the instance in test names and in failure output.
struct Refusal
{
    const char* name;
    const char* model;               // Lua after which `model` is the model
    std::vector<const char*> words;  // all in the message
};

// Google Test finds this through argument-dependent lookup, so a failing instance is shown by its
// name rather than as the raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

// A refusal is exit status 1, every word present in the error output, no PANIC and no sanitizer
// report. out.csv must still hold previousResult, which the folder wrote before the run, so a
// refused run must not have touched the earlier result.
void expectRefused(const ModelFolder& folder, const Outcome& run, const std::vector<const char*>& words)
{
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    for (const char* word : words)
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(word))) << "missing \"" << word << "\" in:\n"
                                                               << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("PANIC")) << run.err.toStdString();
    expectNoSanitizerReport(run);
    EXPECT_EQ(folder.read("out.csv"), previousResult);
}

class RefusalTest : public ::testing::TestWithParam<Refusal>
{
};

// The run is pointed at out.csv itself, the file seeded with the earlier result, so any write made
// before the refusal shows up in expectRefused.
TEST_P(RefusalTest, NamesTheTableOrTheFunctionAndKeepsTheEarlierResult)
{
    const ModelFolder folder(GetParam().model);
    expectRefused(folder, folder.run({"model.lua", "-o", "out.csv"}), GetParam().words);
}

// A metamethod that raises, on each table the host reads.
#define RAISING(table) "model = base(); setmetatable(" table ", { __index = function(t, k) error('no ' .. k) end })"

// Each case sets a raising __index on one table after building the model. Lua calls __index only
// for keys the table lacks, so the error fires when kavra reads an absent key. For example,
// reading "plugin" on model.mesh, which base() does not set, gives "no plugin". The message must
// name the table's path and the key and carry the Lua error. error({}) raises a table, which must
// be reported as no text.
INSTANTIATE_TEST_SUITE_P(
    LuaErrorsWhileReading, RefusalTest,
    ::testing::Values(
        Refusal{"Mesh", RAISING("model.mesh"), {"model.mesh: reading \"plugin\" raised an error", "no plugin"}},
        Refusal{"CellBlock", RAISING("model.mesh.cells[1]"),
                {"mesh.cells[1]: reading \"material\" raised an error", "no material"}},
        Refusal{"Physics", RAISING("model.physics"), {"model.physics: reading \"name\" raised an error", "no name"}},
        Refusal{"Attributes", RAISING("model.physics.attributes"), {"model.physics.attributes: reading", "model.lua:"}},
        Refusal{"Condition", RAISING("model.physics.bc[2]"), {"model.physics.bc[2]: reading", "model.lua:"}},
        Refusal{"Time", RAISING("model.time"), {"model.time: reading", "model.lua:"}},
        Refusal{"StrictGlobals", "setmetatable(_G, { __index = function(t, k) error('undefined global ' .. k) end })",
                {"reading the global \"model\" raised an error", "undefined global model"}},
        Refusal{"ErrorValueNotText",
                "model = base(); setmetatable(model.time, { __index = function() error({}) end })",
                {"model.time: reading", "no text (a table)"}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Model functions that raise while the physics data are loaded. The property must be reported with
// the arguments of its call at the origin. The initial value raises only for x > 2, which base()
// reaches at its nodes with x = 3, so that failure comes from a node away from the origin.
INSTANTIATE_TEST_SUITE_P(
    ModelFunctionsWhileLoading, RefusalTest,
    ::testing::Values(
        Refusal{"PropertyAtTheOrigin", "model = base(); model.physics.properties[1].D = function() error('D undefined') end",
                {"property \"D\"", "D undefined", "called with x = y = z = t = 0"}},
        Refusal{"ConditionAtTheOrigin", "model = base(); model.physics.bc[1].C = function() error('no inlet value') end",
                {"no inlet value"}},
        Refusal{"InitialValueOffTheOrigin",
                "model = base(); model.physics.stateVars.C = function(x) if x > 2 then error('beyond x = 2') end "
                "return 0 end",
                {"A model function failed while the physics data were loaded", "beyond x = 2"}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// phi is removed from the table itself, so only the metatable's __index table supplies 0.3. The
// run must succeed and write rows of its first output time, 5 in base(), starting at node 1.
TEST(KavraLuaReads, AnIndexThatAnswersIsReadThroughItsMetamethod)
{
    // Defaults given by __index are values of the model, not missing keys.
    const ModelFolder folder("model = base(); local p = model.physics.properties[1]; p.phi = nil; "
                             "setmetatable(p, { __index = { phi = 0.3 } })");
    const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(folder.read("out.csv").startsWith("time,node,x,y,z,C\n5,1,"));
}

// A 3-D grid of n^3 hexahedra whose factorisation needs far more than its mesh and arrays.
QByteArray gridModel(int n, const char* more = "")
{
    // Nodes are listed with i fastest, so id(i, j, k) is their 1-based index, and each hexahedron
    // (type 13) lists its eight corners, bottom face then top. There are (n + 1)^3 nodes, one
    // unknown each: n = 25 gives 17,576 and n = 40 gives 68,921. Only node 1 is held at C = 1. The
    // text in more is appended after the table, so it can change the model.
    return QByteArray(R"(
local n = )") + QByteArray::number(n) + R"(
local nodes, cells = {}, {}
local function id(i, j, k) return 1 + i + (n + 1) * (j + (n + 1) * k) end
for k = 0, n do for j = 0, n do for i = 0, n do nodes[#nodes + 1] = { i, j, k } end end end
for k = 0, n - 1 do for j = 0, n - 1 do for i = 0, n - 1 do
  for _, c in ipairs({ {i,j,k}, {i+1,j,k}, {i+1,j+1,k}, {i,j+1,k}, {i,j,k+1}, {i+1,j,k+1}, {i+1,j+1,k+1}, {i,j+1,k+1} }) do
    cells[#cells + 1] = id(c[1], c[2], c[3])
  end
end end end
model = {
  mesh = { nodes = nodes, cells = { { type = 13, nodes = cells } }, nodeSets = { first = { 1 } } },
  physics = {
    type = "linear",
    attributes = { reactionMatrix = { { 0 } } },
    properties = { { D = 1e-3, k = 1, phi = 0.3, h = 1, v = { 0, 0, 0 } } },
    stateVars = { C = 0 },
    bc = { { type = "node concentration", nodes = "first", C = 1 } },
  },
  time = { start = 0, stop = 2, step = 1, solver = "direct" },
}
)" + QByteArray(more);
}

// Signals: the model prints "looping" when it enters a loop that never ends by itself, or the
// run a long phase.
struct Interruption
{
    const char* name;
    const char* model;
    int signal;
    bool partial;  // the run had written time 0 when it was stopped
};

void PrintTo(const Interruption& c, std::ostream* os)
{
    *os << c.name;
}

class InterruptionTest : public ::testing::TestWithParam<Interruption>
{
};

// The script prints and then flushes: with its output on a pipe, Lua's stdout is buffered, and
// without the flush the marker would not reach the test before the endless loop.
const char* const loopWhileLoading = "model = base(); print('looping'); io.stdout:flush(); while true do end";
// The endless inner loop runs under pcall. If the interruption came back as an ordinary error that
// pcall catches, the outer loop would simply enter the inner loop again, so only a stop that gets
// past pcall ends this run.
const char* const loopInsidePcall =
    "model = base(); print('looping'); io.stdout:flush(); while true do pcall(function() while true do end end) end";
// The inlet value is 1 at t = 0, so time 0 can be written. On the first call with t > 0 the
// function prints the marker once, guarded by the global said, and then never returns, so the run
// is stopped after time 0 and before time 1.
const char* const loopInAFunction = R"(model = base(); model.time.output = { 0, 10 }
model.physics.bc[1].C = function(x, y, z, t)
  if t > 0 then
    if not said then said = true; print('looping'); io.stdout:flush() end
    while true do end
  end
  return 1
end)";

// The first factorisation of a 17,576-unknown 3-D system takes seconds; the marker comes from
// the prescribed value read just before it.
const std::string factorising = gridModel(25, R"(
model.time.stop = 1e6; model.time.output = { 0, 1 }
model.physics.bc[1].C = function(x, y, z, t)
  if t > 0 and not said then said = true; print('looping'); io.stdout:flush() end
  return 1
end)")
                                    .toStdString();

// kavra is started with QProcess here rather than through run(), because the test must read its
// output while it runs and signal it at the marker. kill goes straight to the process id, so the
// chosen signal is the one sent.
TEST_P(InterruptionTest, StopsWithStatus130AndKeepsTheEarlierResult)
{
    const Interruption& c = GetParam();
    const ModelFolder folder(c.model);
    QProcess process;
    // The run's working folder is the model folder, so the relative names model.lua and out.csv
    // resolve there.
    process.setWorkingDirectory(QFileInfo(folder.path("model.lua")).absolutePath());
    process.start(KAVRA_EXECUTABLE, {"model.lua", "-o", "out.csv"});
    // Waits for the marker however loaded the machine is.
    QByteArray out;
    // Output can arrive in pieces, so it is gathered until the marker appears. waitForReadyRead
    // gives false after 60 s without new output or when kavra ends, which stops the wait and fails
    // the assertion below.
    while (!out.contains("looping") && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    ASSERT_TRUE(out.contains("looping")) << process.readAllStandardError().toStdString();
    ::kill(pid_t(process.processId()), c.signal);
    ASSERT_TRUE(process.waitForFinished(30000)) << "the signal was lost";
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // QProcess reports CrashExit when a signal kills the process, so a normal exit with code 130
    // shows that kavra caught the signal and ended itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("Interrupted")) << err.toStdString();
    EXPECT_FALSE(err.contains("PANIC")) << err.toStdString();
    EXPECT_EQ(folder.read("out.csv"), previousResult);
    // keptFile gives the partial file named in the message. When the run had kept data, that file
    // must hold the header and rows of time 0 only; \n1, would begin a row of time 1, the first
    // step.
    const QString partial = folder.read(folder.keptFile(err));
    if (c.partial) {
        EXPECT_TRUE(partial.startsWith("time,node,x,y,z,C\n0,1,")) << err.toStdString();
        EXPECT_FALSE(partial.contains("\n1,")) << "the first step was completed";
    } else
        EXPECT_TRUE(folder.keptFile(err).isEmpty()) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kavra, InterruptionTest,
    ::testing::Values(Interruption{"CtrlCWhileLoading", loopWhileLoading, SIGINT, false},
                      Interruption{"TermWhileLoading", loopWhileLoading, SIGTERM, false},
                      Interruption{"CtrlCThroughAPcall", loopInsidePcall, SIGINT, false},
                      Interruption{"CtrlCInAModelFunction", loopInAFunction, SIGINT, true},
                      Interruption{"TermInAModelFunction", loopInAFunction, SIGTERM, true},
                      Interruption{"CtrlCDuringTheFirstFactorisation", factorising.c_str(), SIGINT, true}),
    [](const ::testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// os.execute runs a shell whose parent is kavra, so $PPID names kavra and it gets SIGTERM in the
// middle of reading model.lua. The script still goes on to build the model, but kavra must stop
// with 130 before running it, keep no partial file and leave out.csv as it was.
TEST(KavraInterruption, ASignalDuringTheLoadStopsItBeforeTheRun)
{
    // The shell that os.execute starts signals kavra, whose script then goes on.
    const ModelFolder folder("os.execute('kill -TERM $PPID'); model = base()");
    const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
    EXPECT_EQ(run.status, 130) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Interrupted while loading the model")) << run.err.toStdString();
    EXPECT_TRUE(folder.keptFile(run.err).isEmpty()) << run.err.toStdString();
    EXPECT_EQ(folder.read("out.csv"), previousResult);
}

// A process started from bytes: its folder and arguments need not be text. Its output goes to
// files of the test's own folder; with a limit, its address space is capped.
struct RawRun
{
    // Stays -1 when fork or waitpid fails, or when the child does not exit on its own, e.g. when a
    // signal ends it.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Forks and execs KAVRA_EXECUTABLE with the given arguments, taken as bytes so neither the folder
// nor an argument goes through QString. The child sends stdout and stderr to files, changes into
// folder, caps its address space when addressSpace is not zero, and only then execs; any failing
// step exits with 127. The parent waits for the child before reading the logs. Files allow this,
// where a pipe could fill and stall the child.
RawRun runRaw(const QByteArray& folder, std::vector<QByteArray> arguments, rlim_t addressSpace = 0)
{
    // The folder is removed on return, after the logs have been read.
    const QTemporaryDir logs;
    // The names are encoded before the fork, so the child only calls open, dup2, chdir, setrlimit
    // and execv on prepared bytes.
    const QByteArray outName = QFile::encodeName(logs.filePath("out")), errName = QFile::encodeName(logs.filePath("err"));
    // argv[0] is the program path. The arguments are taken by value so that data() gives the
    // writable char pointers execv wants, and they live until after waitpid.
    arguments.insert(arguments.begin(), QByteArray(KAVRA_EXECUTABLE));
    std::vector<char*> argv;
    for (QByteArray& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Soft and hard limits are both set, so kavra cannot raise its own limit. RLIMIT_AS counts
        // all address space, e.g. 320 << 20 is 335,544,320 bytes.
        const rlimit limit{addressSpace, addressSpace};
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.constData()) != 0
            || (addressSpace > 0 && setrlimit(RLIMIT_AS, &limit) != 0))
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RawRun result;
    int status = 0;
    // fork returns -1 on failure, which leaves status at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    QFile out(logs.filePath("out")), err(logs.filePath("err"));
    if (out.open(QIODevice::ReadOnly))
        result.out = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        result.err = err.readAll();
    return result;
}

// Reads the whole file by its bytes path with plain POSIX calls. A file that cannot be opened
// gives an empty array, and a read error ends with the data read so far.
QByteArray readBytes(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = open(path.constData(), O_RDONLY);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, int(n));
    if (fd >= 0)
        close(fd);
    return bytes;
}

// True only when open, one write of all the bytes and close all succeed. When open fails,
// close(-1) fails too, so the result is false.
bool writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written = fd >= 0 && write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return close(fd) == 0 && written;
}

// A folder made and removed by its bytes (QTemporaryDir could not remove it by its name).
class ByteFolder
{
public:
    // made() tells whether mkdir created the folder; a folder that already existed counts as not
    // made.
    ByteFolder(const QByteArray& parent, const QByteArray& name) : _path(parent + "/" + name)
    {
        _made = mkdir(_path.constData(), 0700) == 0;
    }
    // Removes, by name, only the files a run here can leave, then the folder; rmdir fails and
    // leaves the folder if anything else remains.
    ~ByteFolder()
    {
        for (const char* file : {"base.lua", "model.lua", "out.csv", "model.csv", "out.csv.partial"})
            unlink((_path + "/" + file).constData());
        rmdir(_path.constData());
    }
    bool made() const { return _made; }
    const QByteArray& path() const { return _path; }

private:
    QByteArray _path;
    bool _made = false;
};

// Runs the same model three ways: inside the folder naming out.csv, inside with the default output
// model.csv beside model.lua, and from the parent with the folder's bytes in the model path. The
// stdout line must give the results exactly as the run names them: out.csv as given, or otherwise
// the full path in raw bytes.
TEST(KavraPaths, AFolderWhoseNameIsNoUtf8IsUsedAsItsBytes)
{
    const QTemporaryDir dir;
    const QByteArray parent = QFile::encodeName(dir.path());
    // Latin-1 "é", a lone continuation byte and a byte no UTF-8 holds.
    const QByteArray name("r\xe9sultats-\x80\xff");
    const ByteFolder folder(parent, name);
    ASSERT_TRUE(folder.made());
    const QByteArray path = folder.path();
    ASSERT_TRUE(writeBytes(path + "/base.lua", baseModels));
    ASSERT_TRUE(writeBytes(path + "/model.lua", "dofile(modelFolder .. '/base.lua')\nmodel = base()\n"));
    const struct
    {
        const char* name;
        QByteArray workingFolder;
        std::vector<QByteArray> arguments;
        QByteArray results;  // the file written, also named on the output
    } cases[] = {
        {"InsideNamingTheOutput", path, {"model.lua", "-o", "out.csv"}, "out.csv"},
        {"InsideWithTheDefaultOutput", path, {"model.lua"}, path + "/model.csv"},
        {"FromTheParent", parent, {name + "/model.lua"}, path + "/model.csv"},
    };
    for (const auto& c : cases) {
        // out.csv and model.csv are reset before each case, so a case cannot pass on results an
        // earlier case wrote.
        ASSERT_TRUE(writeBytes(path + "/out.csv", previousResult));
        unlink((path + "/model.csv").constData());
        const RawRun run = runRaw(c.workingFolder, c.arguments);
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err.toStdString();
        // Relative results are taken inside the folder, where the first case writes them.
        const QByteArray results = c.results.startsWith('/') ? c.results : path + "/" + c.results;
        EXPECT_TRUE(readBytes(results).startsWith("time,node,x,y,z,C\n5,1,")) << c.name << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("results written to " + c.results + "\n")) << c.name << "\n" << run.out.toStdString();
    }
}

#if defined(__SANITIZE_ADDRESS__)
const bool addressSanitizer = true;
#else
const bool addressSanitizer = false;
#endif

// The cap of 320 << 20 bytes leaves room for the load and arrays but not for the factors. The run
// must therefore stop while factorising and report the size of the system, 41^3 = 68,921 unknowns
// for n = 40, with no Likely causes section. It must exit with 1 and leave out.csv as it was.
TEST(KavraMemory, RunningOutNamesThePhaseAndTheSizeOfTheSystem)
{
    if (addressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would leave";
    const QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_TRUE(writeBytes(folder + "/model.lua", gridModel(40)));
    ASSERT_TRUE(writeBytes(folder + "/out.csv", previousResult));
    // The run peaks at about 700 MB (the factors); its load and arrays take under 250 MB, of
    // which kavra itself under 128 MB.
    const RawRun run = runRaw(folder, {"model.lua", "-o", "out.csv"}, rlim_t(320) << 20);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    for (const char* word : {"Memory ran out at time", "factorising the system matrix", "68921 unknowns", "nonzeros"})
        EXPECT_TRUE(run.err.contains(word)) << "missing \"" << word << "\" in:\n" << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("Likely causes")) << run.err.toStdString();
    EXPECT_EQ(readBytes(folder + "/out.csv"), QByteArray(previousResult));
}
}
