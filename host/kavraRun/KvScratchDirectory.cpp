#include "KvScratchDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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
// The whole of an open file, read until its end.
bool readAll(int fd, std::string& text)
{
    char buffer[16384];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    return n == 0;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// A plain copy with the file's mode: the copies go when the folder goes, so nothing is synced
// to the disk.
bool copyFile(const QByteArray& from, const QByteArray& to, mode_t mode)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string text;
    const bool read = readAll(in, text);
    ::close(in);
    if (!read)
        return false;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0)
        return false;
    const bool written = writeAll(out, text);
    return ::close(out) == 0 && written;
}

// When a file last changed, in milliseconds since the epoch as QFileInfo counts them, without
// its conversions to local time.
qint64 modifiedMsecs(const struct stat& info)
{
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
        const QByteArray path = QFile::encodeName(file.absoluteFilePath());
        struct stat info {};
        if (::stat(path.constData(), &info) != 0 || modifiedMsecs(info) < sinceMsecs ||
            skipped.contains(file.absoluteFilePath()))
            continue;
        const QString copy = QDir(_folder.path()).filePath(file.fileName());
        if (!copyFile(path, QFile::encodeName(copy), info.st_mode)) {
            _error = QStringLiteral("Cannot copy %1 into the scratch folder %2").arg(file.absoluteFilePath(), copy);
            return false;
        }
    }
    return true;
}
