// The run's own partial file: created as a new file beside the target, cut to whole rows when a
// write fails, moved over the target in one rename.
#include "KvResultFile.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What a folder entry is, without following it: the kind and the link's target or the bytes.
QString describe(const QString& path)
{
    // lstat, unlike stat, reports a link itself rather than what it points at, so a link planted
    // by the test is never read through.
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(status.st_mode))
        return "link to " + QFile::symLinkTarget(path);
    if (S_ISREG(status.st_mode))
        return "file " + QString::fromUtf8(readAll(path));
    return S_ISDIR(status.st_mode) ? QStringLiteral("folder") : QStringLiteral("other");
}

// AAAAAA, then BBBBBB, ...
KvResultFile::Suffixes fixedSuffixes()
{
    // The counter sits behind a shared_ptr because the lambda is not mutable and may be copied
    // into KvResultFile. Every copy advances the same char, one letter per call.
    auto next = std::make_shared<char>('A');
    return [next] { return QByteArray(6, (*next)++); };
}

// Mode 0600. Returns true only when mkfifo succeeds.
bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A kind of leftover to plant: make builds it at the given path and returns whether that worked.
struct Plant
{
    const char* name;
    std::function<bool(const QDir& dir, const QString& path)> make;
};

// gtest prints the parameter by this name instead of its raw bytes.
void PrintTo(const Plant& p, std::ostream* os)
{
    *os << p.name;
}

class ResultFileLeftover : public ::testing::TestWithParam<Plant>
{
};

// A leftover at the first name tried: the model's bytes, the leftover and the earlier target stay
// until the commit, and the results go to the next name.
TEST_P(ResultFileLeftover, IsNeverOpened)
{
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    ASSERT_TRUE(writeFile(dir.filePath("model.lua"), "model bytes") && writeFile(dir.filePath("out.csv"), "earlier"));
    // This is the name the first suffix produces, so create() meets it first.
    const QString leftover = dir.filePath("out.csv.AAAAAA.partial");
    ASSERT_TRUE(GetParam().make(dir, leftover));
    // Taken before the run so the leftover can be shown untouched, link target or bytes included.
    const QString before = describe(leftover);

    // With fixedSuffixes, create tries AAAAAA first, finds it taken, and moves on to BBBBBB.
    KvResultFile file(dir.filePath("out.csv"), fixedSuffixes());
    ASSERT_TRUE(file.create()) << file.error().toStdString();
    EXPECT_EQ(file.partialName(), dir.filePath("out.csv.BBBBBB.partial"));
    ASSERT_TRUE(file.append("time\n1\n")) << file.error().toStdString();
    // Until commit, the target keeps its earlier bytes.
    EXPECT_EQ(readAll(dir.filePath("out.csv")), "earlier");
    ASSERT_TRUE(file.commit()) << file.error().toStdString();

    EXPECT_EQ(readAll(dir.filePath("out.csv")), "time\n1\n");
    EXPECT_EQ(readAll(dir.filePath("model.lua")), "model bytes");
    EXPECT_EQ(describe(leftover), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.lua")));  // a dangling link's target is not made
}

// The third argument builds the test names from each Plant's name.
INSTANTIATE_TEST_SUITE_P(
    KavraRun, ResultFileLeftover,
    ::testing::Values(
        Plant{"LinkToTheModel", [](const QDir& dir, const QString& path) { return QFile::link(dir.filePath("model.lua"), path); }},
        Plant{"DanglingLink", [](const QDir& dir, const QString& path) { return QFile::link(dir.filePath("missing.lua"), path); }},
        Plant{"File", [](const QDir&, const QString& path) { return writeFile(path, "leftover"); }},
        Plant{"Folder", [](const QDir& dir, const QString& path) { return dir.mkdir(path); }},
        Plant{"Fifo", [](const QDir&, const QString& path) { return makeFifo(path); }}),
    [](const ::testing::TestParamInfo<Plant>& info) { return std::string(info.param.name); });

// kind is the phrase the error message must contain.
struct NotAFile
{
    const char* name;
    std::function<bool(const QDir& dir, const QString& path)> make;
    const char* kind;
};

void PrintTo(const NotAFile& c, std::ostream* os)
{
    *os << c.name;
}

class ResultFileTarget : public ::testing::TestWithParam<NotAFile>
{
};

TEST_P(ResultFileTarget, IsRefusedWhenNotARegularFile)
{
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    const QString target = dir.filePath("out.csv");
    ASSERT_TRUE(GetParam().make(dir, target));
    const QString before = describe(target);

    // No suffix source is passed here, so the constructor's default is used.
    KvResultFile file(target);
    EXPECT_FALSE(file.create());
    EXPECT_EQ(file.error(), QStringLiteral("The output %1 is %2, not a regular file; choose another name")
                                .arg(target, GetParam().kind));
    EXPECT_EQ(describe(target), before);
    // A refused create leaves nothing behind: the folder holds only the target.
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"out.csv"});
}

// LinkToADevice expects "a device", not "a link", so the target's kind is judged through the link.
INSTANTIATE_TEST_SUITE_P(
    KavraRun, ResultFileTarget,
    ::testing::Values(NotAFile{"Folder", [](const QDir& dir, const QString& path) { return dir.mkdir(path); }, "a folder"},
                      NotAFile{"Fifo", [](const QDir&, const QString& path) { return makeFifo(path); }, "a FIFO"},
                      NotAFile{"LinkToADevice", [](const QDir&, const QString& path) { return QFile::link("/dev/null", path); },
                               "a device"}),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

TEST(ResultFile, AFailedWriteKeepsWholeRowsAndGivesTheSystemsReason)
{
    QTemporaryDir scratch;
    const QString target = QDir(scratch.path()).filePath("out.csv");
    ASSERT_TRUE(writeFile(target, "earlier"));
    // Eight whole rows take 96 bytes; the ninth would end at 108, past 100. The partial file is
    // therefore cut back to 96 bytes.
    const QByteArray row = "12345,1,0.5\n";  // 12 bytes: the limit of 100 falls inside the ninth row
    KvResultFile file(target);
    ASSERT_TRUE(file.create()) << file.error().toStdString();
    {
        // The limit object lives only inside this block, so the checks below run after it is gone.
        const FileSizeLimit limit(100);
        ASSERT_TRUE(limit.set());
        EXPECT_FALSE(file.append(row.repeated(20)));
    }
    // "File too large" is the system's text for EFBIG.
    EXPECT_EQ(file.error(), QStringLiteral("Cannot write %1: File too large").arg(file.partialName()));
    EXPECT_EQ(readAll(file.partialName()), row.repeated(8));
    // A failed append never reaches the target.
    EXPECT_EQ(readAll(target), "earlier");
}

TEST(ResultFile, CommitMovesThePartialFileOverTheTargetAndAFailedOneKeepsIt)
{
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    const QString target = dir.filePath("out.csv");
    ASSERT_TRUE(writeFile(target, "earlier"));
    {
        // The scope ends this KvResultFile before the folder is listed.
        KvResultFile file(target);
        ASSERT_TRUE(file.create() && file.append("new\n")) << file.error().toStdString();
        ASSERT_TRUE(file.commit()) << file.error().toStdString();
    }
    EXPECT_EQ(readAll(target), "new\n");
    // The rename consumed the partial file, so only the target remains.
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"out.csv"});

    // The target turned into a folder while the run went on: the rename fails and says why.
    KvResultFile file(target);
    ASSERT_TRUE(file.create() && file.append("newer\n")) << file.error().toStdString();
    // A non-empty folder now stands at the target's name, so renaming a file onto it fails with
    // EISDIR.
    ASSERT_TRUE(QFile::remove(target) && dir.mkdir("out.csv") && writeFile(dir.filePath("out.csv/inside"), "x"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), QStringLiteral("Cannot move %1 to %2: Is a directory").arg(file.partialName(), target));
    // The failed commit keeps the partial file and its bytes.
    EXPECT_EQ(readAll(file.partialName()), "newer\n");
}
}
