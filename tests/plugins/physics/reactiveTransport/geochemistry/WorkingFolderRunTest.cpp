// A geochemical model run by kavra as a process in a folder that is not its own alone: another
// run in it, node file names taken by links, folders or pipes, too few descriptors, a folder
// that cannot be written, and Ctrl-C during the initial chemistry.
#include "KavraModelFolder.h"
#include "SanitizedBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The calcite-dolomite column of the given cells over two shifts, with more Lua after it.
QString column(int cells, const QString& more = QString())
{
    // The cell and shift counts are set before dofile so the model script can read them; more goes
    // after the database line, so it runs once the script has built model, which lets holding
    // replace a boundary function.
    return QStringLiteral("columnCells = %1; columnShifts = 2\ndofile('%2')\n"
                          "model.physics.attributes.iPhreeqcDataBase = '%3'\n%4")
        .arg(cells)
        .arg(QStringLiteral(CALCITE_DOLOMITE_MODEL), QStringLiteral(KAVRA_GEOCHEM_DATABASE), more);
}

// The column holds at its first step, saying "holding", until a file "release" is in its folder.
const char* const holding = R"(model.physics.bc[2].q = function(x, y, z, t)
  if t > 0 and not said then said = true; print('holding'); io.stdout:flush()
    while not io.open('release') do os.execute('sleep 0.05') end
  end
  return { 0, 0, 0, 0, 0, 0, 0 }
end)";

// Gives the canonical path of model.lua's folder, the form every expected message below is built
// from; if model.lua were missing, canonicalPath would give an empty string.
QString folderOf(const ModelFolder& folder)
{
    return QFileInfo(folder.path("model.lua")).canonicalPath();
}

// The results of the held column run alone.
QString soloResults()
{
    // Writing release before the run lets the holding loop find it at once, so the run goes
    // straight through and gives the results the held run in the first test must match.
    const ModelFolder solo(column(4, holding));
    solo.write("release", "");
    const Outcome run = solo.run({"model.lua", "-o", "out.csv"});
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return solo.read("out.csv");
}

// A run stopped by its files: named with the folder, not blamed on the model's data, the
// earlier results kept.
void expectStoppedByItsFiles(const ModelFolder& folder, const Outcome& run, const QString& reason)
{
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("The physics could not use its files in the working folder " + folderOf(folder)))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("model data")) << run.err.toStdString();
    EXPECT_EQ(folder.read("out.csv"), previousResult);
    expectNoSanitizerReport(run);
}
}

TEST(GeochemFolder, ASecondRunInTheFolderIsRefusedNamingItAndTheFirstRun)
{
    const QString expected = soloResults();
    const ModelFolder folder(column(4, holding));
    QProcess first;
    first.setWorkingDirectory(folderOf(folder));
    first.start(KAVRA_EXECUTABLE, {"model.lua", "-o", "out.csv"});
    QByteArray out;
    // Output may arrive in pieces, so it is gathered until holding appears; the loop also ends
    // when no output comes within 120 seconds or the process closes.
    while (!out.contains("holding") && first.waitForReadyRead(120000))
        out += first.readAllStandardOutput();
    // Without holding, the first run is not yet in the folder and the refusal below would test
    // nothing.
    ASSERT_TRUE(out.contains("holding")) << first.readAllStandardError().toStdString();

    const Outcome second = folder.run({"model.lua", "-o", "second.csv"});
    expectStoppedByItsFiles(folder, second,
                            QStringLiteral("The working folder %1 is in use by another run (process %2)")
                                .arg(folderOf(folder))
                                .arg(first.processId()));
    EXPECT_FALSE(QFile::exists(folder.path("second.csv")));

    folder.write("release", "");
    ASSERT_TRUE(first.waitForFinished(120000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    // The first run's results match the solo run's, so the refused second run changed none of its
    // files.
    EXPECT_EQ(folder.read("out.csv"), expected);
}

TEST(GeochemFolder, ANodeFileNameTakenByALinkAFolderOrAPipeIsRefusedAndNothingIsWrittenThrough)
{
    const struct
    {
        const char* name;
        const char* kind;
    } cases[] = {{"reaction5.dmp", "a symbolic link"}, {"calcite3.sel", "a named pipe"}, {"reaction0.dmp", "a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelFolder folder(column(4));
        // The victim lies outside the working folder, so a write through the link would land
        // beyond it.
        const QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim.txt");
        const QByteArray name = QFile::encodeName(folder.path(c.name));
        if (QString(c.kind) == "a symbolic link") {
            ASSERT_TRUE(QFile(victim).open(QIODevice::WriteOnly));
            ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), name.constData()), 0);
        } else if (QString(c.kind) == "a named pipe") {
            // A plain open of a FIFO for writing waits until a reader opens it.
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QDir().mkdir(folder.path(c.name)));
        }
        const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
        expectStoppedByItsFiles(folder, run,
                                QStringLiteral("%1 in the working folder %2 is %3").arg(c.name, folderOf(folder), c.kind));
        // QFileInfo::size gives 0 for a missing file too, so this holds for the pipe and folder
        // cases, where no victim is made; in the link case it shows nothing went through.
        EXPECT_EQ(QFileInfo(victim).size(), 0);
    }
}

TEST(GeochemFolder, TooFewDescriptorsStopTheRunWithTheSystemsReasonOrLetItRunToTheEnd)
{
    if (sanitized)
        GTEST_SKIP() << sanitizedNote;
    const ModelFolder folder(column(4));
    // sh runs the -c script with the executable path as $0; exec replaces the shell, so the
    // program itself runs with the limit of 16 descriptors.
    const Outcome run =
        folder.runProgram("/bin/sh", {"-c", "ulimit -n 16 && exec \"$0\" model.lua -o out.csv", KAVRA_EXECUTABLE});
    // Either outcome passes: a run cut short by the limit must give the system's reason, and a run
    // that finishes must match an unlimited one.
    if (run.status != 0) {
        expectStoppedByItsFiles(folder, run, QStringLiteral("in the working folder %1").arg(folderOf(folder)));
        EXPECT_TRUE(run.err.contains("Too many open files")) << run.err.toStdString();
        return;
    }
    const ModelFolder unlimited(column(4));
    ASSERT_EQ(unlimited.run({"model.lua", "-o", "out.csv"}).status, 0);
    EXPECT_EQ(folder.read("out.csv"), unlimited.read("out.csv"));
}

TEST(GeochemFolder, AFolderThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "as root the folder's permission bits do not stop a write";
    const ModelFolder folder(column(4));
    const QByteArray path = QFile::encodeName(folderOf(folder));
    ASSERT_EQ(::chmod(path.constData(), 0555), 0);
    // The mode is put back right after the run, before any check, so the folder's entries can
    // still be removed; deleting an entry needs write permission on its folder.
    const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
    ::chmod(path.constData(), 0755);
    expectStoppedByItsFiles(folder, run,
                            QStringLiteral("The working folder %1 cannot be written: Permission denied").arg(folderOf(folder)));
}

TEST(GeochemFolder, CtrlCDuringTheInitialChemistryStopsItBetweenNodes)
{
    // 10,002 nodes: their initial chemistry takes seconds.
    const ModelFolder folder(column(5000));
    QProcess run;
    run.setWorkingDirectory(folderOf(folder));
    run.start(KAVRA_EXECUTABLE, {"model.lua", "-o", "out.csv"});
    // Waits for node 0's file however loaded the machine is.
    while (!QFile::exists(folder.path("calcite0.sel")) && run.state() != QProcess::NotRunning)
        run.waitForFinished(50);
    // The wait above polls every 50 ms through waitForFinished, which returns early if the process
    // exits; the process must still be running for SIGINT to land during the initial chemistry.
    ASSERT_EQ(run.state(), QProcess::Running) << run.readAllStandardError().toStdString();
    ::kill(pid_t(run.processId()), SIGINT);
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    // NormalExit means the program returned after the signal instead of being ended by it; 130 is
    // the shell convention of 128 plus SIGINT's number 2.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("Interrupted while loading the model")) << err.toStdString();
    EXPECT_FALSE(err.contains("model data")) << err.toStdString();
    EXPECT_EQ(folder.read("out.csv"), previousResult);
    // Nodes count from 0, so 10001 is the last; its missing file shows the stop came before the
    // end.
    EXPECT_FALSE(QFile::exists(folder.path("calcite10001.sel"))) << "the initial chemistry ran to its last node";
}
