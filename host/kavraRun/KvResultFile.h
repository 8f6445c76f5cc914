#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A result file that a run writes beside its target under a name of its own and moves over the
// target only when the run succeeds, so that the target always holds one run's whole result.
// A failed run leaves the earlier target as it was and its own results, in whole rows, under
// partialName().
class KvResultFile
{
public:
    using Suffixes = std::function<QByteArray()>;
    // The XXXXXX of the partial file's name come from suffixes, random ones by default.
    explicit KvResultFile(const QString& target, Suffixes suffixes = Suffixes());
    // Closes a partial file that was not committed and keeps it.
    ~KvResultFile();
    KvResultFile(const KvResultFile&) = delete;
    KvResultFile& operator=(const KvResultFile&) = delete;

    // Refuses a target that exists and is not a regular file (a folder, a FIFO, a device);
    // otherwise creates this run's partial file, target.XXXXXX.partial in the target's folder,
    // as a new file (never an existing path, never through a symlink).
    bool create();
    // Appends rows, each ending in a line end. When the system refuses a write, the file is cut
    // back to its last whole row.
    bool append(const QByteArray& rows);
    // Flushes the partial file to disk, moves it over the target in one rename and flushes the
    // folder.
    bool commit();

    const QString& target() const { return _target; }
    // Empty before create().
    const QString& partialName() const { return _partial; }
    // Why the last call failed, with the system's reason.
    const QString& error() const { return _error; }

private:
    bool failWith(const QString& what, int error);
    void close();

    QString _target;
    Suffixes _suffixes;
    QString _partial;
    QString _error;
    QByteArray _targetBase;   // names in the folder, as bytes
    QByteArray _partialBase;
    int _folder = -1;  // the target's folder, which both names are taken from
    int _file = -1;
    qint64 _size = 0;  // bytes of whole rows written
};
