// The working folder of the geochemical models on the scripted engine: the node file names that
// checkLoadedData refuses before any run, the folder held for the physics' life, a failed run
// whose files cannot be written, and the host's interruption between nodes.
#include "GeochemFixture.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemVectorSet.h"
#include "LogCapture.h"
#include "SanitizedBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const GeochemFixture::Model models[] = {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc};
// loadedFixture makes these the engine's fallback node result.
// AnInterruptionStopsTheChemistryBetweenNodes expects node concentrations {1, 2, 0.5, 3, 0, 0.4,
// 1e-7} from the first seven: the first six times 1000, and -7 as 10^-7.
const std::vector<double> record = {0.001, 0.002, 0.0005, 0.003, 0, 0.0004, -7,    10, 0.01,
                                    1,     -0.02, 0.1,    -0.3,  0.05, -1e-6, 0.02, -2e-6};

// A temporary folder that is the current folder while the object lives.
class InFolder
{
public:
    // _folder is declared first, so the temporary folder exists before _previous records the
    // current one; the destructor body restores the old current folder before _folder is
    // destroyed, so the process is never left inside a removed folder.
    InFolder() : _previous(QDir::currentPath()) { EXPECT_TRUE(QDir::setCurrent(_folder.path())); }
    ~InFolder() { QDir::setCurrent(_previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

    // Canonical, to match the form of the paths in the expected messages.
    QString path() const { return QDir(_folder.path()).canonicalPath(); }
    // QDir::System adds FIFOs, sockets and broken links, which a plain listing leaves out; . and
    // .. are dropped.
    QStringList entries() const { return QDir(_folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir _folder;
    QString _previous;
};

// Another holder of the current folder's lock, as another run holds it.
class OtherHolder
{
public:
    // Opens whatever folder is current at construction, so it must be made after InFolder;
    // O_CLOEXEC keeps the descriptor out of child processes.
    OtherHolder() : _descriptor(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~OtherHolder() { ::close(_descriptor); }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;

    // flock locks belong to the open file, so this fresh descriptor conflicts with a lock held
    // through another open of the same folder, even within this process; LOCK_NB turns a held lock
    // into a false result instead of a wait.
    bool lock() { return ::flock(_descriptor, LOCK_EX | LOCK_NB) == 0; }

private:
    int _descriptor;
};

// Every descriptor of the process in use while the object lives, under a lowered limit.
class DescriptorsUsedUp
{
public:
    DescriptorsUsedUp()
    {
        ::getrlimit(RLIMIT_NOFILE, &_before);
        struct rlimit limit = _before;
        // Capped at 1024 so the loop below stops after at most that many dup calls, whatever the
        // hard limit allows.
        limit.rlim_cur = std::min<rlim_t>(_before.rlim_cur, 1024);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // dup takes the lowest free descriptor, so looping until it fails fills every free slot
        // below the limit; it needs descriptor 0 open, or the first call fails with EBADF.
        for (int descriptor; (descriptor = ::dup(0)) >= 0;)
            _held.push_back(descriptor);
        // Only EMFILE counts as used up; any other failure leaves _usedUp false, which the tests
        // assert against.
        _usedUp = errno == EMFILE;
    }
    ~DescriptorsUsedUp()
    {
        for (int descriptor : _held)
            ::close(descriptor);
        ::setrlimit(RLIMIT_NOFILE, &_before);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

    bool usedUp() const { return _usedUp; }

private:
    struct rlimit _before;
    std::vector<int> _held;
    bool _usedUp = false;
};

ScriptedRun failingRun()
{
    ScriptedRun run;
    run.errors = 1;
    run.errorText = "ERROR: Could not write file.";
    return run;
}

GeochemSetup withBoundary()
{
    GeochemSetup setup;
    setup.attributes = "Alkalanity = true";
    setup.bc = "{ type = 'node concentration', nodes = 'xmin', C = {0, 0, 0, 0, 0, 0, 0} }";
    return setup;
}

// Every node run falls back to record; a boundary table is queued ahead of the node runs only for
// ChemicalReaction with a boundary set.
std::unique_ptr<GeochemFixture> loadedFixture(GeochemFixture::Model model, const GeochemSetup& setup = GeochemSetup())
{
    auto fixture = std::make_unique<GeochemFixture>(model, setup);
    EXPECT_TRUE(fixture->loaded());
    fixture->engine().fallback = Scripted::nodeRun(record);
    ScriptedRun boundary;
    boundary.table = Scripted::boundaryTable({0, 0.002, 0.001, 0, 0, 0, -7});
    if (model == GeochemFixture::ChemicalReaction && !setup.bc.isEmpty())
        fixture->engine().queue.push_back(boundary);
    return fixture;
}

// The result is false in the tests below when a node's chemistry fails or is interrupted.
bool step(GeochemFixture& fixture)
{
    fixture.simulation().setTimes(110, 100);
    return fixture.physics().beforeElementStiffnessLoop(KvpFemMatrixSet({0, 1}), KvpFemVectorSet({0, 1}));
}

enum Taker { Free, RegularFile, SymbolicLink, DanglingLink, Folder, NamedPipe };

// Makes name in the current folder into the given kind of entry; a failed ASSERT here ends only
// this function, not the calling test.
void take(const char* name, Taker taker)
{
    switch (taker) {
    case Free:
        break;
    case RegularFile:
        ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly));
        break;
    case SymbolicLink:
        ASSERT_TRUE(QFile("victim.txt").open(QIODevice::WriteOnly));
        // The link target is relative, so it is resolved from the link's own folder, the working
        // folder.
        ASSERT_EQ(::symlink("victim.txt", name), 0);
        break;
    case DanglingLink:
        // created.txt does not exist, so a write that followed this link would create it.
        ASSERT_EQ(::symlink("created.txt", name), 0);
        break;
    case Folder:
        ASSERT_TRUE(QDir().mkdir(name));
        break;
    case NamedPipe:
        ASSERT_EQ(::mkfifo(name, 0600), 0);
        break;
    }
}
}

TEST(WorkingFolder, ANodeFileNameTakenByAnythingButARegularFileIsRefusedBeforeAnyRun)
{
    const struct
    {
        const char* name;
        Taker taker;
        bool boundary;
        const char* kind;  // null: accepted
    } cases[] = {
        {"reaction2.dmp", SymbolicLink, false, "a symbolic link"},
        {"reaction2.dmp", DanglingLink, false, "a symbolic link"},
        {"calcite3.sel", Folder, false, "a folder"},
        {"calcite0.sel", NamedPipe, false, "a named pipe"},
        {"BC.sel", NamedPipe, true, "a named pipe"},
        {"reaction1.dmp", RegularFile, false, nullptr},
        {"calcite4.sel", Folder, false, nullptr},  // no such node
        {"calcite01.sel", NamedPipe, false, nullptr},  // no name of a node
        {"BC.sel", NamedPipe, false, nullptr},    // no boundary solution
    };
    for (GeochemFixture::Model model : models)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << model << " " << c.name << " " << c.taker << " " << c.boundary);
            const InFolder folder;
            take(c.name, c.taker);
            // "iphreeqc" runs no boundary solution.
            const bool refused = c.kind && (!c.boundary || model == GeochemFixture::ChemicalReaction);
            // Worked case: the BC.sel pipe with a boundary is refused under ChemicalReaction and
            // accepted under Iphreeqc; without a boundary both accept it.
            const auto fixture = loadedFixture(model, c.boundary ? withBoundary() : GeochemSetup());
            // Created after the fixture, so only what checkLoadedData logs is captured.
            LogCapture log("ReactiveTransport.*");
            EXPECT_EQ(fixture->physics().checkLoadedData(), !refused);
            EXPECT_EQ(fixture->simulation().fileFailureReported(), refused);
            if (!refused)
                continue;
            // No engine call yet: the refusal comes before any chemistry runs.
            EXPECT_TRUE(fixture->engine().calls.empty());
            EXPECT_EQ(log.texts("ReactiveTransport.4"),
                      QStringList{QString("ReactiveTransport: %1 in the working folder %2 is %3: the chemistry writes "
                                          "its files at that name and takes no link, folder or special file there. "
                                          "Remove it or give the run a folder of its own")
                                      .arg(c.name, folder.path(), c.kind)});
            // Checked in every refused case; only the dangling link could have created it.
            EXPECT_FALSE(QFile::exists("created.txt"));
            if (c.taker == SymbolicLink) {
                EXPECT_EQ(QFileInfo("victim.txt").size(), 0);
            }
        }
}

TEST(WorkingFolder, AFolderAnotherRunHoldsIsRefusedNamingItAndTheRunsProcess)
{
    for (GeochemFixture::Model model : models) {
        const InFolder folder;
        // Made after InFolder so it opens and locks the temporary folder before the physics checks
        // it.
        OtherHolder other;
        ASSERT_TRUE(other.lock());
        const auto fixture = loadedFixture(model);
        LogCapture log("ReactiveTransport.*");
        EXPECT_FALSE(fixture->physics().checkLoadedData());
        EXPECT_TRUE(fixture->simulation().fileFailureReported());
        EXPECT_TRUE(fixture->engine().calls.empty());
        // The lock holder is this test's own process, so the process named is getpid().
        EXPECT_EQ(log.texts("ReactiveTransport.4"),
                  QStringList{QString("ReactiveTransport: The working folder %1 is in use by another run (process %2); "
                                      "give each run a folder of its own")
                                  .arg(folder.path())
                                  .arg(::getpid())});
    }
}

TEST(WorkingFolder, PhysicsOfOneProcessShareTheFolderWhichIsHeldUntilTheLastGoes)
{
    const InFolder folder;
    auto first = loadedFixture(GeochemFixture::ChemicalReaction);
    auto second = loadedFixture(GeochemFixture::Iphreeqc);
    // Both physics succeed in the same folder, so one process does not refuse itself.
    ASSERT_TRUE(first->physics().checkLoadedData());
    ASSERT_TRUE(second->physics().checkLoadedData());
    // Loaded again, a physics keeps its hold.
    ASSERT_TRUE(first->physics().checkLoadedData());
    // A new descriptor's lock fails while either physics holds the folder.
    EXPECT_FALSE(OtherHolder().lock());
    first.reset();
    EXPECT_FALSE(OtherHolder().lock());
    second.reset();
    // Only once the second physics is gone is the folder free.
    EXPECT_TRUE(OtherHolder().lock());
    // Nothing of the lock is left in the folder.
    EXPECT_TRUE(folder.entries().isEmpty()) << folder.entries().join(' ').toStdString();
}

TEST(WorkingFolder, AFolderWithoutDescriptorsLeftIsRefusedWithTheSystemsReason)
{
    if (sanitized)
        GTEST_SKIP() << sanitizedNote;
    for (GeochemFixture::Model model : models) {
        const InFolder folder;
        // The fixture is loaded while descriptors are still free; only checkLoadedData runs
        // without them.
        const auto fixture = loadedFixture(model);
        LogCapture log("ReactiveTransport.*");
        // Declared outside the block so the result outlives it; the block ends the object first,
        // so descriptors and the limit are back before the checks and the log are read.
        bool checked = true;
        {
            const DescriptorsUsedUp used;
            // Had the descriptors not run out, a false result here would say nothing about them.
            ASSERT_TRUE(used.usedUp());
            checked = fixture->physics().checkLoadedData();
        }
        EXPECT_FALSE(checked);
        EXPECT_TRUE(fixture->simulation().fileFailureReported());
        EXPECT_EQ(log.texts("ReactiveTransport.4"),
                  QStringList{QString("ReactiveTransport: The working folder %1 cannot be opened: Too many open files")
                                  .arg(folder.path())});
    }
}

TEST(WorkingFolder, AFailedRunSaysWhenItsNodeFilesCannotBeWritten)
{
    // Node 1's step fails; its dump name was taken by a folder after the initial runs, or its dump
    // was made read-only (not run as root, whose writes the permission bits do not stop), or the
    // process has no descriptor left (not run under the sanitizers), or nothing is wrong with the
    // files.
    enum Cause { None, FolderAtDump, ReadOnlyDump, NoDescriptors };
    const struct
    {
        Cause cause;
        const char* message;
    } cases[] = {
        {None, nullptr},
        {FolderAtDump, "ReactiveTransport: reaction1.dmp cannot be written in the working folder %1: Is a directory"},
        {ReadOnlyDump, "ReactiveTransport: reaction1.dmp cannot be written in the working folder %1: Permission denied"},
        {NoDescriptors, "ReactiveTransport: calcite1.sel cannot be written in the working folder %1: Too many open files"},
    };
    for (GeochemFixture::Model model : models)
        for (const auto& c : cases) {
            if ((c.cause == ReadOnlyDump && ::geteuid() == 0) || (c.cause == NoDescriptors && sanitized))
                continue;
            SCOPED_TRACE(testing::Message() << model << " " << c.cause);
            const InFolder folder;
            const auto fixture = loadedFixture(model);
            // The load succeeds first, with nothing in the way, so each cause acts on the step
            // alone.
            ASSERT_TRUE(fixture->physics().checkLoadedData());
            // The step's first node gets record and its second gets the failing run.
            fixture->engine().queue = {Scripted::nodeRun(record), failingRun()};
            if (c.cause == FolderAtDump) {
                ASSERT_TRUE(QDir().mkdir("reaction1.dmp"));
            } else if (c.cause == ReadOnlyDump) {
                ASSERT_TRUE(QFile("reaction1.dmp").open(QIODevice::WriteOnly));
                ASSERT_EQ(::chmod("reaction1.dmp", 0444), 0);
            }
            LogCapture log("ReactiveTransport.*");
            bool stepped = true;
            {
                // Only the NoDescriptors case holds up descriptors, and only while step runs; the
                // block closes them before the checks.
                std::unique_ptr<DescriptorsUsedUp> used;
                if (c.cause == NoDescriptors)
                    used = std::make_unique<DescriptorsUsedUp>();
                stepped = step(*fixture);
            }
            EXPECT_FALSE(stepped);
            // With four nodes, six inputs are the load's four and the step's two: the step stops
            // at the failing node and runs no later node.
            EXPECT_EQ(fixture->engine().inputs.size(), 6u);
            // The None case fails in the engine alone, with no file cause, so no file failure may
            // be reported.
            EXPECT_EQ(fixture->simulation().fileFailureReported(), c.message != nullptr);
            const QStringList failures = log.texts("ReactiveTransport.4");
            if (c.message) {
                // contains rather than equality, since other messages may share the category.
                EXPECT_TRUE(failures.contains(QString(c.message).arg(folder.path()))) << failures.join('\n').toStdString();
            } else {
                EXPECT_FALSE(failures.join('\n').contains("cannot be written")) << failures.join('\n').toStdString();
                // The look at the files leaves none behind.
                EXPECT_TRUE(folder.entries().isEmpty()) << folder.entries().join(' ').toStdString();
            }
        }
}

TEST(WorkingFolder, AnInterruptionStopsTheChemistryBetweenNodes)
{
    for (GeochemFixture::Model model : models) {
        SCOPED_TRACE(model);
        const InFolder folder;
        const auto fixture = loadedFixture(model);
        // A reference, so the interrupt checks read the live input count.
        const IPhreeqc::Impl& engine = fixture->engine();
        LogCapture log("ReactiveTransport.*");
        // Asked for while node 2 runs: its result is kept, node 3 is not run.
        fixture->simulation().setInterruptCheck([&] { return engine.inputs.size() >= 2; });
        EXPECT_FALSE(fixture->physics().checkLoadedData());
        EXPECT_EQ(engine.inputs.size(), 2u);
        // concentrations(1) counts from 0, so it is the node the message counts as 2; its values
        // follow from record.
        EXPECT_EQ(fixture->concentrations(1), std::vector<double>({1, 2, 0.5, 3, 0, 0.4, 1e-7}));
        EXPECT_EQ(log.texts("ReactiveTransport.3"),
                  QStringList{"ReactiveTransport: The chemistry was interrupted before node 3 of 4"});
        // An interruption is not a file failure.
        EXPECT_FALSE(fixture->simulation().fileFailureReported());

        // Without a check the load runs to the end, so the step starts from a full initial
        // chemistry.
        fixture->simulation().setInterruptCheck(nullptr);
        ASSERT_TRUE(fixture->physics().checkLoadedData());
        // Counted after the reload, so the step's check fires after the step's own first run,
        // giving "before node 2".
        const size_t initialRuns = engine.inputs.size();
        fixture->simulation().setInterruptCheck([&] { return engine.inputs.size() >= initialRuns + 1; });
        // Clearing drops the load's messages, leaving only the step's.
        log.clear();
        EXPECT_FALSE(step(*fixture));
        EXPECT_EQ(engine.inputs.size(), initialRuns + 1);
        EXPECT_EQ(log.texts("ReactiveTransport.3"),
                  QStringList{"ReactiveTransport: The chemistry was interrupted before node 2 of 4"});
    }
}
