#include "KvResultFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

KvResultFile::KvResultFile(const QString& target) : _target(target), _partial(target + QStringLiteral(".partial")) {}

bool KvResultFile::commit(QString& error) const
{
    // rename replaces an existing target atomically, unlike QFile::rename.
    if (std::rename(QFile::encodeName(_partial).constData(), QFile::encodeName(_target).constData()) == 0)
        return true;
    error = QStringLiteral("Cannot move %1 to %2: %3").arg(_partial, _target, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}
