#include "KvScratchDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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
// The first size bytes of an open file (fewer when it ends before): a file that grows while it
// is read is copied as it was when looked at.
bool readUpTo(int fd, std::size_t size, std::string& text)
{
    text.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, &text[done], size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    text.resize(done);
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// A plain copy with the file's mode: the copies go when the folder goes, so nothing is synced
// to the disk.
bool copyFile(const QByteArray& from, const QByteArray& to, const struct stat& info)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string text;
    const bool read = readUpTo(in, std::size_t(info.st_size), text);
    ::close(in);
    if (!read)
        return false;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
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
    if (std::fflush(nullptr) != 0) {
        _error = QStringLiteral("Cannot write out the files of the run in %1 before copying them: %2")
                     .arg(_home, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QStringList skipped;
    for (const QString& name : except)
        skipped << QFileInfo(name).absoluteFilePath();
    const qint64 sinceMsecs = since.toMSecsSinceEpoch();
    const QDir home(_home), folder(_folder.path());
    for (const QString& name : home.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort)) {
        const QString file = home.absoluteFilePath(name);
        const QByteArray path = QFile::encodeName(file);
        struct stat info {};
        if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || modifiedMsecs(info) < sinceMsecs ||
            skipped.contains(file))
            continue;
        const QString copy = folder.filePath(name);
        if (!copyFile(path, QFile::encodeName(copy), info)) {
            _error = QStringLiteral("Cannot copy %1 into the scratch folder %2").arg(file, copy);
            return false;
        }
    }
    return true;
}
