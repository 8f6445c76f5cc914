/*
 * Joins a relative file name to the base folder and cleans the result; empty or absolute names, or
 * no base folder, pass through unchanged.
 */
#include "KvPath.h"

#include <QDir>

KvPath::KvPath(const QString& baseDirectory) : _base(baseDirectory) {}

QString KvPath::translatePath(const QString& path) const
{
    if (path.isEmpty() || QDir::isAbsolutePath(path) || _base.isEmpty())
        return path;
    return QDir::cleanPath(QDir(_base).filePath(path));
}
