#include "KvEngineFiles.h"
#include "KvScratchDirectory.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Runs the test in a working folder of its own and comes back after.
struct WorkingFolder
{
    QTemporaryDir folder;
    QString home = QDir::currentPath();
    WorkingFolder() { QDir::setCurrent(folder.path()); }
    ~WorkingFolder() { QDir::setCurrent(home); }
};

bool setModified(const char* name, time_t seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW) == 0;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Removes the folder name of parent and all it holds, by descriptors: its path may be too long
// for a path.
void removeTree(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string inside = entry->d_name;
            if (inside != "." && inside != ".." && ::unlinkat(fd, inside.c_str(), 0) != 0)
                removeTree(fd, inside.c_str());
        }
        ::closedir(folder);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Enters a chain of folders below the current one whose path is longer than PATH_MAX.
bool enterDeepFolder(const char* top)
{
    const std::string level(200, 'd');
    if (::mkdir(top, 0700) != 0 || ::chdir(top) != 0)
        return false;
    for (size_t length = 0; length <= PATH_MAX; length += level.size() + 1)
        if (::mkdir(level.c_str(), 0700) != 0 || ::chdir(level.c_str()) != 0)
            return false;
    return true;
}
}

// The engine's files of the mesh's nodes are copied whatever their times (a clock ahead of or
// behind the file system's), the results of the run and every other entry are not: a large
// sparse file, a file nobody may read, a FIFO or a link at a node's name, the file of a node
// beyond the mesh. What is written in the scratch folder leaves the working folder as it was.
TEST(ScratchDirectory, HoldsCopiesOfTheEngineFilesOnlyAndLeavesTheOriginals)
{
    WorkingFolder work;
    ASSERT_TRUE(work.folder.isValid());
    ASSERT_TRUE(writeFile("reaction0.dmp", "dump 0") && writeFile("calcite0.sel", "sel 0") &&
                writeFile("BC.sel", "boundary") && writeFile("calcite2.sel", "beyond") &&
                writeFile("results.csv.partial", "time,node") && writeFile("unreadable", "secret"));
    ASSERT_TRUE(setModified("reaction0.dmp", 86400) && setModified("calcite0.sel", 4102444800));
    ASSERT_EQ(::chmod("unreadable", 0), 0);
    ASSERT_EQ(::mkfifo("reaction1.dmp", 0600), 0);
    ASSERT_EQ(::symlink("unreadable", "calcite1.sel"), 0);
    QFile sparse("sparse.bin");
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(2) << 30));
    sparse.close();

    QString scratchPath;
    {
        const KvScratchDirectory scratch(kvEngineFiles(2));
        ASSERT_TRUE(scratch.entered()) << scratch.error().toStdString();
        scratchPath = QDir::currentPath();
        EXPECT_NE(QDir(scratchPath).canonicalPath(), QDir(work.folder.path()).canonicalPath());
        EXPECT_EQ(entries(scratchPath), QStringList({"BC.sel", "calcite0.sel", "reaction0.dmp"}));
        EXPECT_EQ(readAll("reaction0.dmp"), "dump 0");
        EXPECT_EQ(readAll("calcite0.sel"), "sel 0");
        EXPECT_EQ(readAll("BC.sel"), "boundary");
        ASSERT_TRUE(writeFile("reaction0.dmp", "dump 2") && writeFile("reaction1.dmp", "new"));
    }
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(work.folder.path()).canonicalPath());
    EXPECT_FALSE(QDir(scratchPath).exists());
    EXPECT_EQ(readAll("reaction0.dmp"), "dump 0");
    struct stat fifo {};
    EXPECT_TRUE(::lstat("reaction1.dmp", &fifo) == 0 && S_ISFIFO(fifo.st_mode));
}

// A copy that fails names the file and gives the system's reason.
TEST(ScratchDirectory, AFailedCopyNamesTheFileAndTheReason)
{
    WorkingFolder work;
    ASSERT_TRUE(work.folder.isValid());
    ASSERT_TRUE(writeFile("BC.sel", "boundary") && writeFile("reaction0.dmp", QByteArray(64 * 1024, 'x')));
    const FileSizeLimit limit(16 * 1024);
    ASSERT_TRUE(limit.set());
    const KvScratchDirectory scratch(kvEngineFiles(1));
    EXPECT_FALSE(scratch.entered());
    EXPECT_TRUE(scratch.error().contains("reaction0.dmp")) << scratch.error().toStdString();
    EXPECT_TRUE(scratch.error().contains(std::strerror(EFBIG))) << scratch.error().toStdString();
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(work.folder.path()).canonicalPath());
}

// A working folder whose path is longer than PATH_MAX is copied from and entered again.
TEST(ScratchDirectory, WorksInAFolderDeeperThanPathMax)
{
    WorkingFolder work;
    ASSERT_TRUE(work.folder.isValid());
    const int top = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(top, 0);
    const bool deep = enterDeepFolder("deep");
    struct stat here {};
    const bool ready = deep && writeFile("reaction0.dmp", "dump 0") && ::stat(".", &here) == 0;
    if (ready) {
        {
            const KvScratchDirectory scratch(kvEngineFiles(1));
            EXPECT_TRUE(scratch.entered()) << scratch.error().toStdString();
            EXPECT_EQ(entries(QDir::currentPath()), QStringList{"reaction0.dmp"});
            EXPECT_EQ(readAll("reaction0.dmp"), "dump 0");
        }
        struct stat back {};
        EXPECT_TRUE(::stat(".", &back) == 0 && back.st_ino == here.st_ino && back.st_dev == here.st_dev);
    }
    EXPECT_EQ(::fchdir(top), 0);
    removeTree(top, "deep");
    ::close(top);
    ASSERT_TRUE(ready);
}
