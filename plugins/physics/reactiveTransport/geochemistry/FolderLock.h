#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>

namespace Geochem {

class HeldFolder;

// An exclusive lock on a working folder, held while the object lives, so that a second run in
// the folder is refused instead of mixing its node files with this one's.
//
// The lock is flock(2) on the folder itself: it leaves no file behind (none for a scratch copy
// to take, none to find stale after a crash), ends with the process however the process ends,
// and its holder is listed in /proc/locks. The objects of one process share the lock of a
// folder: a process may keep several geochemical physics of one folder alive. A file system
// that has no such locks runs without one.
class FolderLock
{
    Q_DECLARE_TR_FUNCTIONS(Geochem)

public:
    // Locks the current folder (keeping the lock when this object holds it already). False,
    // with the reason in error, when another process holds it or the folder cannot be opened.
    bool lockCurrentFolder(QString& error);

private:
    std::shared_ptr<HeldFolder> _held;
};

} // namespace Geochem
