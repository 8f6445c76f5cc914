/*
 * Writes a run's result into a newly created file beside the target, then renames it over the
 * target on commit. create() opens the target's folder as a descriptor and tries random-suffixed
 * names with openat until one is new. append() writes all the bytes and tracks the size of whole
 * rows. commit() fsyncs, closes, renames within the same folder and fsyncs the folder. Each
 * failure returns false and stores a message with the strerror text in _error. The destructor only
 * closes descriptors, so an uncommitted partial file stays on disk.
 */
#include "KvResultFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const int nameAttempts = 100;
const int suffixLength = 6;

// What a file that is not a regular one is, for the refusal.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

QByteArray randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix;
    for (int i = 0; i < suffixLength; ++i)
        suffix += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return suffix;
}
}

KvResultFile::KvResultFile(const QString& target, Suffixes suffixes)
    : _target(target), _suffixes(suffixes ? std::move(suffixes) : randomSuffix)
{
}

KvResultFile::~KvResultFile()
{
    close();
}

void KvResultFile::close()
{
    if (_file >= 0)
        ::close(_file);
    if (_folder >= 0)
        ::close(_folder);
    _file = _folder = -1;
}

bool KvResultFile::failWith(const QString& what, int error)
{
    _error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
    return false;
}

bool KvResultFile::create()
{
    const QByteArray target = QFile::encodeName(_target);
    struct stat status;
    // A failing stat, for example a target that does not exist yet, is accepted; only an existing
    // non-regular path is refused.
    if (::stat(target.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        _error = QStringLiteral("The output %1 is %2, not a regular file; choose another name").arg(_target, kindOf(status.st_mode));
        return false;
    }
    const int slash = target.lastIndexOf('/');
    // "out/a.csv" gives the folder "out", "/a.csv" gives "/", and "a.csv" gives ".".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    _targetBase = target.mid(slash + 1);
    // Both names are later resolved against this descriptor, so the partial file and the rename
    // stay in one folder even if the path changes meanwhile.
    _folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_folder < 0)
        return failWith(QStringLiteral("Cannot write %1").arg(_target), errno);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray suffix = "." + _suffixes() + ".partial";
        _partialBase = _targetBase + suffix;
        // O_EXCL: a name that exists, a symlink included, is never opened.
        _file = ::openat(_folder, _partialBase.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (_file >= 0) {
            _partial = _target + QString::fromLatin1(suffix);
            return true;
        }
        // Only a name collision is retried; any other error ends the attempts with its errno.
        if (errno != EEXIST)
            break;
    }
    // After all attempts collide, errno is EEXIST and the message reports that.
    return failWith(QStringLiteral("Cannot create a file beside %1").arg(_target), errno);
}

bool KvResultFile::append(const QByteArray& rows)
{
    qint64 done = 0;
    while (done < rows.size()) {
        const ssize_t written = ::write(_file, rows.constData() + done, size_t(rows.size() - done));
        if (written >= 0) {
            done += written;
            continue;
        }
        if (errno == EINTR)
            continue;
        const int error = errno;
        // Counts the bytes of this buffer up to and including its last complete line. For rows
        // "ab\ncd\nef\n" with 5 bytes written, the last newline before index 4 is at 2, so 3 bytes
        // are kept.
        const qint64 whole = done > 0 ? rows.lastIndexOf('\n', int(done - 1)) + 1 : 0;
        _size += whole;
        // The file is cut back to the whole rows and the offset moved there, so a later append
        // continues right after the last whole row.
        if (::ftruncate(_file, off_t(_size)) != 0 || ::lseek(_file, off_t(_size), SEEK_SET) < 0)
            return failWith(QStringLiteral("Cannot write %1 (its last row may be cut)").arg(_partial), error);
        return failWith(QStringLiteral("Cannot write %1").arg(_partial), error);
    }
    _size += done;
    return true;
}

bool KvResultFile::commit()
{
    if (::fsync(_file) != 0)
        return failWith(QStringLiteral("Cannot write %1").arg(_partial), errno);
    const int file = _file;
    // _file is cleared before close, so the destructor does not close the descriptor again, even
    // when close fails.
    _file = -1;
    if (::close(file) != 0)
        return failWith(QStringLiteral("Cannot write %1").arg(_partial), errno);
    if (::renameat(_folder, _partialBase.constData(), _folder, _targetBase.constData()) != 0)
        return failWith(QStringLiteral("Cannot move %1 to %2").arg(_partial, _target), errno);
    // The rename itself reaches the disk with its folder.
    if (::fsync(_folder) != 0 && errno != EINVAL)
        return failWith(QStringLiteral("The results are in %1, but its folder could not be flushed to disk").arg(_target), errno);
    return true;
}
