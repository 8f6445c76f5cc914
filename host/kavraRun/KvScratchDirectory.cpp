#include "KvScratchDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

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

// A plain copy: the copies go when the folder goes, so nothing is synced to the disk.
bool KvScratchDirectory::copyFile(const QString& from, const QString& to)
{
    std::error_code error;
    return std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                                      error);
}

bool KvScratchDirectory::copyFiles(const QDateTime& since, const QStringList& except)
{
    QStringList skipped;
    for (const QString& name : except)
        skipped << QFileInfo(name).absoluteFilePath();
    const QFileInfoList files = QDir(_home).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (file.lastModified() < since || skipped.contains(file.absoluteFilePath()))
            continue;
        const QString copy = QDir(_folder.path()).filePath(file.fileName());
        if (!copyFile(file.absoluteFilePath(), copy)) {
            _error = QStringLiteral("Cannot copy %1 into the scratch folder %2").arg(file.absoluteFilePath(), copy);
            return false;
        }
    }
    return true;
}
