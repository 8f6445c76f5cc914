#pragma once

#include <QString>

// A result file written beside its target under a temporary name and moved over the target
// only when the run succeeds: a failed run leaves the earlier target as it was and its own
// results under partialName().
class KvResultFile
{
public:
    explicit KvResultFile(const QString& target);

    const QString& target() const { return _target; }
    // target.partial, in the target's folder.
    const QString& partialName() const { return _partial; }
    // Moves the partial file over the target in one rename; false with error set otherwise.
    bool commit(QString& error) const;

private:
    QString _target;
    QString _partial;
};
