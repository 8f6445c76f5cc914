// kavra's output file, run as a process in a scratch folder: what it refuses to replace, leftovers
// beside it, two runs at once, and writes the system refuses.
#include "KavraModelFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <sys/stat.h>

namespace {
// The strip with an output at every step, so that a run writes for a while (300 times, 8 rows
// each); the second is shifted by 10 in x, which tells their rows apart.
const char* const longRun = "model = base(); model.time.stop = 300; model.time.output = {}\n"
                            "for t = 1, 300 do model.time.output[t] = t end\n";
const char* const shifted = "for _, node in ipairs(model.mesh.nodes) do node[1] = node[1] + 10 end\n";
const char* const shiftedFailsLate =
    "for _, node in ipairs(model.mesh.nodes) do node[1] = node[1] + 10 end\n"
    "model.physics.bc[1].C = function(x, y, z, t) if t > 250 then error('late') end return 1 end\n";

// What a folder entry is, without following it.
QString describe(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return "link to " + info.symLinkTarget();
    return info.isDir() ? QStringLiteral("folder") : info.isFile() ? QStringLiteral("file") : QStringLiteral("other");
}

QStringList partialFiles(const QString& folder)
{
    return QDir(folder).entryList({"*.partial"}, QDir::Files | QDir::System);
}

struct NotAFile
{
    const char* name;
    std::function<bool(const QString& path)> make;
    const char* kind;
};

void PrintTo(const NotAFile& c, std::ostream* os)
{
    *os << c.name;
}

class KavraOutputNotAFile : public ::testing::TestWithParam<NotAFile>
{
};

TEST_P(KavraOutputNotAFile, IsRefusedBeforeTheRun)
{
    const ModelFolder folder("model = base()");
    const QString output = folder.path("out.csv");
    ASSERT_TRUE(QFile::remove(output) && GetParam().make(output));
    const QString before = describe(output);
    const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("out.csv is %1, not a regular file").arg(GetParam().kind))) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("results written")) << run.out.toStdString();
    EXPECT_EQ(describe(output), before);
    EXPECT_EQ(partialFiles(folder.path(".")), QStringList());
    expectNoSanitizerReport(run);
}

INSTANTIATE_TEST_SUITE_P(
    Kavra, KavraOutputNotAFile,
    ::testing::Values(NotAFile{"Folder", [](const QString& path) { return QDir().mkdir(path); }, "a folder"},
                      NotAFile{"Fifo", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
                               "a FIFO"},
                      NotAFile{"LinkToADevice", [](const QString& path) { return QFile::link("/dev/null", path); }, "a device"}),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

TEST(KavraOutput, ALeftoverLinkAtTheOldPartialNameIsNotFollowed)
{
    const ModelFolder folder("model = base()");
    const QString model = folder.read("model.lua");
    ASSERT_TRUE(QFile::link(folder.path("model.lua"), folder.path("out.csv.partial")));
    const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(folder.read("model.lua"), model);
    EXPECT_EQ(describe(folder.path("out.csv.partial")), "link to " + folder.path("model.lua"));
    EXPECT_TRUE(folder.read("out.csv").startsWith("time,node,x,y,z,C\n5,1,0,0,0,1\n"));
}

struct Pair
{
    const char* name;
    const char* second;  // Lua after the long run
    int secondStatus;
};

void PrintTo(const Pair& c, std::ostream* os)
{
    *os << c.name;
}

class KavraOutputTwoRuns : public ::testing::TestWithParam<Pair>
{
};

// Each run alone gives its reference result; at once, out.csv is always one of them whole, and
// never the result of the run that failed.
TEST_P(KavraOutputTwoRuns, LeaveOneRunsWholeResult)
{
    const ModelFolder folder("");
    folder.write("first.lua", QStringLiteral("dofile(modelFolder .. '/base.lua')\n") + longRun);
    folder.write("second.lua", QStringLiteral("dofile(modelFolder .. '/base.lua')\n") + longRun + GetParam().second);
    QStringList references;
    for (const char* model : {"first.lua", "second.lua"}) {
        const Outcome alone = folder.run({model, "-o", "out.csv"});
        if (alone.status == 0)
            references << folder.read("out.csv");
    }
    ASSERT_EQ(references.size(), GetParam().secondStatus == 0 ? 2 : 1);
    for (int round = 0; round < 3; ++round) {
        QProcess first, second;
        for (QProcess* process : {&first, &second})
            process->setWorkingDirectory(folder.path("."));
        first.start(KAVRA_EXECUTABLE, {"first.lua", "-o", "out.csv"});
        second.start(KAVRA_EXECUTABLE, {"second.lua", "-o", "out.csv"});
        ASSERT_TRUE(first.waitForFinished(120000) && second.waitForFinished(120000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), GetParam().secondStatus) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(references.contains(folder.read("out.csv"))) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Kavra, KavraOutputTwoRuns,
                         ::testing::Values(Pair{"BothSucceed", shifted, 0}, Pair{"TheSecondFails", shiftedFailsLate, 1}),
                         [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

struct WriteLimit
{
    const char* name;
    // A shell script that runs "$0" "$@" (kavra and its arguments) under the limit, its output in
    // disk/, and leaves what disk/ holds afterwards in seen/; it exits with 77 when the limit
    // cannot be set up here.
    const char* script;
    const char* reason;
};

void PrintTo(const WriteLimit& c, std::ostream* os)
{
    *os << c.name;
}

class KavraOutputWriteLimit : public ::testing::TestWithParam<WriteLimit>
{
};

TEST_P(KavraOutputWriteLimit, SaysWhyAndKeepsWholeRows)
{
    const ModelFolder folder(longRun);
    ASSERT_TRUE(QDir(folder.path(".")).mkdir("seen") && QDir(folder.path(".")).mkdir("disk"));
    const Outcome run = folder.runProgram("sh", {"-c", GetParam().script, KAVRA_EXECUTABLE, "model.lua", "-o", "disk/out.csv"});
    if (run.status == 77)
        GTEST_SKIP() << "cannot set up the limit here: " << run.err.toStdString();
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("The run failed writing time")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().reason)) << run.err.toStdString();
    expectNoSanitizerReport(run);

    EXPECT_EQ(folder.read("seen/out.csv"), previousResult);
    const QString kept = folder.keptFile(run.err);
    ASSERT_FALSE(kept.isEmpty()) << run.err.toStdString();
    const QString rows = folder.read("seen/" + QFileInfo(kept).fileName());
    EXPECT_TRUE(rows.startsWith("time,node,x,y,z,C\n1,1,")) << rows.left(200).toStdString();
    EXPECT_TRUE(rows.endsWith('\n'));
    for (const QString& row : rows.split('\n', Qt::SkipEmptyParts))
        ASSERT_EQ(row.count(','), 5) << row.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kavra, KavraOutputWriteLimit,
    ::testing::Values(
        // The file size limit makes a write short, then failing, as a full disk does.
        WriteLimit{"FileSizeLimit",
                   "cp out.csv disk/ && trap '' XFSZ && ulimit -f 16 || exit 77\n"
                   "\"$0\" \"$@\"; status=$?; cp -a disk/. seen/; exit $status",
                   "File too large"},
        // The same limit where nothing ignores SIGXFSZ before kavra: kavra does not die of it.
        WriteLimit{"FileSizeLimitAlone",
                   "cp out.csv disk/ || exit 77\n"
                   "(ulimit -f 16 || exit 77; exec \"$0\" \"$@\"); status=$?; cp -a disk/. seen/; exit $status",
                   "File too large"},
        // A small file system of its own, mounted where no other process sees it (as root).
        WriteLimit{"FullDisk",
                   "unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs disk || exit 77\n"
                   "cp out.csv disk/ && \"$0\" \"$@\"; status=$?; cp -a disk/. seen/; exit $status' \"$0\" \"$@\"\n"
                   "status=$?; [ -e seen/out.csv ] || exit 77; exit $status",
                   "No space left on device"}),
    [](const ::testing::TestParamInfo<WriteLimit>& info) { return std::string(info.param.name); });
}
