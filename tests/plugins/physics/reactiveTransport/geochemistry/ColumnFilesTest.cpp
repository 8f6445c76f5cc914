// The calcite-dolomite column as shipped, on the built-in engine, leaves the results file and
// every node file (calcite<i>.sel, reaction<i>.dmp), and no other file, with exactly the bytes
// recorded in calcite-dolomite-column.sha256 ("<sha256>  <name>" lines, sorted by name, the
// results file as results.csv). A change that means to change them records them again: run kavra on the
// model in an empty folder with -o results.csv, then
//   sha256sum results.csv calcite*.sel reaction*.dmp | sort -k2 > calcite-dolomite-column.sha256
#include "ColumnProfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>

namespace {
using Digests = std::map<QString, QByteArray>;

Digests recordedDigests()
{
    Digests digests;
    QFile file(QStringLiteral(COLUMN_FILE_DIGESTS));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return digests;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2)
            digests[words[1]] = words[0].toLatin1();
    }
    return digests;
}

QByteArray digestOf(const QString& fileName)
{
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray("unreadable");
}

Digests runDigests(const ColumnRun& column)
{
    Digests digests;
    const QDir work(column.work.path());
    for (const QString& name : work.entryList(QDir::Files | QDir::Hidden)) {
        const QString path = work.filePath(name);
        digests[path == column.results() ? QStringLiteral("results.csv") : name] = digestOf(path);
    }
    return digests;
}
}

TEST(CalciteDolomiteColumnFiles, ResultsAndNodeFilesKeepTheirRecordedBytes)
{
    const Digests recorded = recordedDigests();
    ASSERT_EQ(recorded.size(), 205u) << "results.csv and the two files of each of the 102 nodes";
    ColumnRun column;
    ASSERT_TRUE(column.ran) << column.run.error().toStdString();
    const Digests ours = runDigests(column);
    for (const auto& entry : recorded) {
        const auto found = ours.find(entry.first);
        EXPECT_TRUE(found != ours.end() && found->second == entry.second) << entry.first.toStdString() << " differs";
    }
    for (const auto& entry : ours)
        EXPECT_TRUE(recorded.count(entry.first)) << entry.first.toStdString() << " was not recorded";
}
