#include "KvScratchDirectory.h"

#include "FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Runs the test in a working folder of its own and comes back after.
struct WorkingFolder
{
    QTemporaryDir folder;
    QString home = QDir::currentPath();
    WorkingFolder() { QDir::setCurrent(folder.path()); }
    ~WorkingFolder() { QDir::setCurrent(home); }
};
}

// Files written since the run started are copied, older ones and the run's own results are
// not; what is written in the scratch folder leaves the working folder as it was.
TEST(ScratchDirectory, HoldsCopiesOfTheRunsFilesAndLeavesTheOriginals)
{
    WorkingFolder work;
    ASSERT_TRUE(work.folder.isValid());
    ASSERT_TRUE(writeFile("before.txt", "old"));
    QFile before("before.txt");
    ASSERT_TRUE(before.open(QIODevice::ReadWrite));
    ASSERT_TRUE(before.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    before.close();
    ASSERT_TRUE(writeFile("node1.dmp", "dump 1") && writeFile("results.csv.partial", "time,node"));
    QString scratchPath;
    {
        const KvScratchDirectory scratch(QDateTime::currentDateTime().addSecs(-60), {"results.csv.partial"});
        ASSERT_TRUE(scratch.entered()) << scratch.error().toStdString();
        scratchPath = QDir::currentPath();
        EXPECT_NE(QDir(scratchPath).canonicalPath(), QDir(work.folder.path()).canonicalPath());
        EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"node1.dmp"});
        EXPECT_EQ(readAll("node1.dmp"), "dump 1");
        ASSERT_TRUE(writeFile("node1.dmp", "dump 2") && writeFile("node2.dmp", "new"));
    }
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(work.folder.path()).canonicalPath());
    EXPECT_FALSE(QDir(scratchPath).exists());
    EXPECT_EQ(readAll("node1.dmp"), "dump 1");
    EXPECT_FALSE(QFile::exists("node2.dmp"));
    EXPECT_EQ(readAll("before.txt"), "old");
}

// What the process holds in its streams for a file goes out before the file is copied: an engine
// writes its files behind.
TEST(ScratchDirectory, CopiesWhatTheProcessStillHoldsForAFile)
{
    WorkingFolder work;
    ASSERT_TRUE(work.folder.isValid());
    std::FILE* node = std::fopen("node1.dmp", "w");
    ASSERT_TRUE(node);
    ASSERT_GE(std::fputs("held in the stream", node), 0);
    {
        const KvScratchDirectory scratch(QDateTime::currentDateTime().addSecs(-60), {});
        ASSERT_TRUE(scratch.entered()) << scratch.error().toStdString();
        EXPECT_EQ(readAll("node1.dmp"), "held in the stream");
    }
    EXPECT_EQ(std::fclose(node), 0);
}
