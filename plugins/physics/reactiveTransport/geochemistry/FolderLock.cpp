/*
 * Keeps one exclusive flock per working folder per process. A process-wide map from device and
 * inode to a weak reference of the held descriptor lets later FolderLock objects of the same
 * folder share a live lock instead of locking again. The last owner's release closes the
 * descriptor, which drops the lock. When another process holds the folder, its process id is
 * looked up in /proc/locks for the error text.
 */
#include "FolderLock.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Geochem {

// A folder opened and locked; closing the descriptor drops the lock.
class HeldFolder
{
public:
    explicit HeldFolder(int descriptor) : _descriptor(descriptor) {}
    // Closing the only descriptor of this open file description releases the flock.
    ~HeldFolder() { ::close(_descriptor); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

private:
    int _descriptor;
};

namespace {
using FolderId = std::pair<dev_t, ino_t>;

// The folders this process holds, by device and inode.
std::map<FolderId, std::weak_ptr<HeldFolder>> heldFolders;
// Guards heldFolders, so lookup, insertion and reuse of an entry happen as one step.
std::mutex heldFoldersMutex;

// The process holding a flock on the folder, from /proc/locks ("1: FLOCK ADVISORY WRITE
// <pid> <major>:<minor>:<inode> 0 EOF"); 0 when none is listed.
long lockHolder(const struct stat& folder)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, type, mode, access, device;
        long pid = 0;
        // A blocked waiter's line carries "->" in the second field, fails the FLOCK test below and
        // is skipped.
        fields >> number >> type >> mode >> access >> pid >> device;
        unsigned deviceMajor = 0, deviceMinor = 0;
        unsigned long long inode = 0;
        // Major and minor are read as hex, the inode as decimal. For example, "08:02:1234" gives
        // major 8, minor 2 and inode 1234, which must all match the folder's stat.
        if (type == "FLOCK" && std::sscanf(device.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) == 3
            && deviceMajor == major(folder.st_dev) && deviceMinor == minor(folder.st_dev) && inode == folder.st_ino)
            return pid;
    }
    return 0;
}
}

bool FolderLock::lockCurrentFolder(QString& error)
{
    // O_CLOEXEC keeps child processes from inheriting the descriptor and with it the lock.
    const int descriptor = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder;
    if (descriptor < 0 || ::fstat(descriptor, &folder) != 0) {
        error = tr("The working folder %1 cannot be opened: %2")
                    .arg(QDir::currentPath(), QString::fromLocal8Bit(std::strerror(errno)));
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    const std::lock_guard<std::mutex> guard(heldFoldersMutex);
    std::weak_ptr<HeldFolder>& entry = heldFolders[FolderId(folder.st_dev, folder.st_ino)];
    // A fresh open of the folder has its own open file description, and flock would refuse it
    // against this process's own lock, so a live holder is shared instead.
    if (std::shared_ptr<HeldFolder> held = entry.lock()) {
        ::close(descriptor);
        _held = std::move(held);
        return true;
    }
    // Only EWOULDBLOCK counts as refusal. Any other flock failure, such as a file system without
    // flock, falls through and keeps the descriptor without a lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        const long holder = lockHolder(folder);
        ::close(descriptor);
        error = holder > 0 ? tr("The working folder %1 is in use by another run (process %2); give each run a folder "
                                "of its own")
                                 .arg(QDir::currentPath())
                                 .arg(holder)
                           : tr("The working folder %1 is in use by another run; give each run a folder of its own")
                                 .arg(QDir::currentPath());
        return false;
    }
    // The shared pointer owns the descriptor; the map keeps only a weak copy, so the lock ends
    // with the last FolderLock.
    _held = std::make_shared<HeldFolder>(descriptor);
    entry = _held;
    return true;
}

} // namespace Geochem
