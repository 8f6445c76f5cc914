#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder that holds copies of the named files of the current directory (those that
// are regular files there) and is the current directory while the object lives, so that what
// runs in it reads the run's files and leaves the originals as they were. The former current
// directory is entered again through a descriptor, whatever the length of its path, and the
// folder removed when the object goes.
class KvScratchDirectory
{
public:
    explicit KvScratchDirectory(const QStringList& names);
    ~KvScratchDirectory();
    KvScratchDirectory(const KvScratchDirectory&) = delete;
    KvScratchDirectory& operator=(const KvScratchDirectory&) = delete;

    // False, with the reason in error, when the folder could not be made, filled or entered.
    bool entered() const { return _entered; }
    const QString& error() const { return _error; }

private:
    bool open();
    bool copyFiles(const QStringList& names);
    bool fail(const QString& text);

    int _home = -1;
    QTemporaryDir _folder;
    int _scratch = -1;
    bool _entered = false;
    QString _error;
};
