#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder that holds copies of the files of the current directory modified since a
// time (but those named in except) and is the current directory while the object lives, so
// that what runs in it reads the run's files and leaves the originals as they were. The
// former current directory is restored and the folder removed when the object goes.
class KvScratchDirectory
{
public:
    KvScratchDirectory(const QDateTime& since, const QStringList& except);
    ~KvScratchDirectory();
    KvScratchDirectory(const KvScratchDirectory&) = delete;
    KvScratchDirectory& operator=(const KvScratchDirectory&) = delete;

    // False, with the reason in error, when the folder could not be made, filled or entered.
    bool entered() const { return _entered; }
    const QString& error() const { return _error; }

private:
    bool copyFiles(const QDateTime& since, const QStringList& except);

    QString _home;
    QTemporaryDir _folder;
    bool _entered = false;
    QString _error;
};
