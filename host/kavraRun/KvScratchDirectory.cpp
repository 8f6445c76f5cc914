/*
 * Sets up a scratch working folder in three steps, each ending the chain on failure. It opens
 * descriptors for the current folder and a QTemporaryDir, copies the named files through
 * KvFileCopy, then calls fchdir into the scratch folder. _entered is set only after a successful
 * fchdir, so the destructor switches back to _home only when it actually left. The QTemporaryDir
 * member is destroyed after the destructor body, so the folder is removed only after the return.
 */
#include "KvScratchDirectory.h"

#include "KvFileCopy.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
}

KvScratchDirectory::KvScratchDirectory(const QStringList& names)
{
    // _entered is assigned inside the condition; fail() is reached only when opening and copying
    // succeeded but fchdir failed.
    if (open() && copyFiles(names) && !(_entered = ::fchdir(_scratch) == 0))
        fail(QStringLiteral("Cannot enter the scratch folder %1: %2").arg(_folder.path(), systemReason()));
}

KvScratchDirectory::~KvScratchDirectory()
{
    // A failed return is only printed with perror, and the descriptors are still closed.
    if (_entered && ::fchdir(_home) != 0)
        std::perror("kavra: cannot return to the working folder");
    for (int fd : {_scratch, _home})
        if (fd >= 0)
            ::close(fd);
}

bool KvScratchDirectory::fail(const QString& text)
{
    _error = text;
    return false;
}

bool KvScratchDirectory::open()
{
    // O_PATH gives a descriptor that fchdir and the copy's *at calls can use as a base without
    // read access to the folder.
    _home = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (_home < 0)
        return fail(QStringLiteral("Cannot open the working folder: %1").arg(systemReason()));
    if (!_folder.isValid())
        return fail(QStringLiteral("Cannot make a scratch folder: %1").arg(_folder.errorString()));
    _scratch = ::open(QFile::encodeName(_folder.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return _scratch >= 0
           || fail(QStringLiteral("Cannot open the scratch folder %1: %2").arg(_folder.path(), systemReason()));
}

bool KvScratchDirectory::copyFiles(const QStringList& names)
{
    std::string reason;
    for (const QString& name : names)
        if (KvFileCopy::copy(_home, _scratch, QFile::encodeName(name).constData(), reason) == KvFileCopy::Failed)
            return fail(QStringLiteral("Cannot copy %1 of the working folder into the scratch folder %2: %3")
                            .arg(name, _folder.path(), QString::fromLocal8Bit(reason.c_str())));
    return true;
}
