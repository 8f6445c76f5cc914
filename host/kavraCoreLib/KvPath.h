#pragma once

#include <QString>

// Resolves file names of a model relative to the model's folder.
class KvPath
{
public:
    explicit KvPath(const QString& baseDirectory = QString());

    const QString& baseDirectory() const { return _base; }
    void setBaseDirectory(const QString& directory) { _base = directory; }
    // An absolute path stays as it is; a relative one is taken from the base directory.
    QString translatePath(const QString& path) const;

private:
    QString _base;
};
