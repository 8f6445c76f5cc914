#include "KvScratchDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <filesystem>
#include <limits>

KvScratchDirectory::KvScratchDirectory(const QDateTime& since, const QStringList& except)
    : _home(QDir::currentPath())
{
    if (!_folder.isValid())
        _error = QStringLiteral("Cannot make a scratch folder: %1").arg(_folder.errorString());
    else if (copyFiles(since, except) && !(_entered = QDir::setCurrent(_folder.path())))
        _error = QStringLiteral("Cannot enter the scratch folder %1").arg(_folder.path());
}

KvScratchDirectory::~KvScratchDirectory()
{
    if (_entered)
        QDir::setCurrent(_home);
}

namespace {
// A plain copy: the copies go when the folder goes, so nothing is synced to the disk.
bool copyFile(const QString& from, const QString& to)
{
    std::error_code error;
    return std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                                      error);
}

// When a file last changed, in milliseconds since the epoch as QFileInfo counts them, without
// its conversions to local time; the earliest time when the file cannot be read.
qint64 modifiedMsecs(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::numeric_limits<qint64>::min();
    return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}
}

bool KvScratchDirectory::copyFiles(const QDateTime& since, const QStringList& except)
{
    QStringList skipped;
    for (const QString& name : except)
        skipped << QFileInfo(name).absoluteFilePath();
    const qint64 sinceMsecs = since.toMSecsSinceEpoch();
    const QFileInfoList files = QDir(_home).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (modifiedMsecs(file.absoluteFilePath()) < sinceMsecs || skipped.contains(file.absoluteFilePath()))
            continue;
        const QString copy = QDir(_folder.path()).filePath(file.fileName());
        if (!copyFile(file.absoluteFilePath(), copy)) {
            _error = QStringLiteral("Cannot copy %1 into the scratch folder %2").arg(file.absoluteFilePath(), copy);
            return false;
        }
    }
    return true;
}
