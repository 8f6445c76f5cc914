// kavra running a small geochemical column as a process: the files around the run and the files
// it reads.
#include "KavraModelFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
// The calcite-dolomite column in three cells over two shifts, with an output time after the
// first, on a copy of the database in the folder ("db.dat").
const char* const column = "columnCells = 3; stepsPerShift = 1; columnShifts = 2\n"
                           "dofile('" KAVRA_COLUMN_MODEL "')\n"
                           "model.physics.attributes.iPhreeqcDataBase = 'db.dat'\n"
                           "model.output.file = 'out.csv'\n";

QByteArray bytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ColumnFolder : ModelFolder
{
    ColumnFolder() : ModelFolder(column) { EXPECT_TRUE(QFile::copy(KAVRA_GEOCHEM_DATABASE, path("db.dat"))); }
};

struct ReadFile
{
    const char* name;
    const char* output;
};

void PrintTo(const ReadFile& c, std::ostream* os)
{
    *os << c.name;
}

class KavraOutputReadFile : public ::testing::TestWithParam<ReadFile>
{
};
}

// An output file that is a file the run reads, under any spelling, is refused before anything is
// written: the physics' database and the dumps the chemistry reads back.
TEST_P(KavraOutputReadFile, IsRefusedAndLeftAsItWas)
{
    const ColumnFolder folder;
    ASSERT_TRUE(QDir(folder.path(".")).mkdir("sub") && QFile::link("db.dat", folder.path("link.dat")));
    const QByteArray database = bytes(folder.path("db.dat"));
    const Outcome run = folder.run({"model.lua", "-o", GetParam().output});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("The output file %1 is a file the model reads").arg(GetParam().output)))
        << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("results written")) << run.out.toStdString();
    EXPECT_EQ(bytes(folder.path("db.dat")), database);
    EXPECT_TRUE(QFileInfo(folder.path("link.dat")).isSymLink());
    EXPECT_EQ(QDir(folder.path(".")).entryList({"*.partial"}, QDir::Files | QDir::System), QStringList());
    expectNoSanitizerReport(run);
}

INSTANTIATE_TEST_SUITE_P(Kavra, KavraOutputReadFile,
                         ::testing::Values(ReadFile{"TheDatabase", "db.dat"}, ReadFile{"TheDatabaseThroughParent", "sub/../db.dat"},
                                           ReadFile{"ALinkToTheDatabase", "link.dat"},
                                           ReadFile{"ANodeDump", "reaction0.dmp"}),
                         [](const ::testing::TestParamInfo<ReadFile>& info) { return std::string(info.param.name); });

// The output times copy the engine's node files alone: a sparse file far larger than memory, a
// FIFO and a file nobody may read beside the run leave it as it would be without them.
TEST(KavraEngineFiles, FilesBesideTheRunDoNotEnterItsCopies)
{
    const ColumnFolder folder;
    QFile sparse(folder.path("sparse.bin"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(64) << 30));
    sparse.close();
    folder.write("secret.txt", "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path("secret.txt")).constData(), 0), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path("pipe")).constData(), 0600), 0);

    const Outcome run = folder.run({"model.lua"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    expectNoSanitizerReport(run);
    const QStringList rows = folder.read("out.csv").split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 1 + 2 * 8) << folder.read("out.csv").toStdString();
    EXPECT_EQ(QFileInfo(folder.path("sparse.bin")).size(), qint64(64) << 30);
    EXPECT_EQ(QFileInfo(folder.path("secret.txt")).size(), 6);
}
