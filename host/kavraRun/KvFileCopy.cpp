#include "KvFileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace KvFileCopy {

namespace {
const size_t bufferSize = 64 * 1024;

Result failed(std::string& reason)
{
    reason = std::strerror(errno);
    return Failed;
}

bool writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// The first size bytes of in (fewer when it ends before) into out.
bool stream(int in, int out, off_t size)
{
    char buffer[bufferSize];
    while (size > 0) {
        const ssize_t n = ::read(in, buffer, size_t(std::min<off_t>(size, off_t(bufferSize))));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!writeAll(out, buffer, size_t(n)))
            return false;
        size -= n;
    }
    return true;
}

// A plain copy: the copies are scratch files, so nothing is synced to the disk.
Result copyOpen(int in, const struct stat& info, int to, const char* name, std::string& reason)
{
    const int out = ::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0)
        return failed(reason);
    if (!stream(in, out, info.st_size)) {
        failed(reason);
        ::close(out);
        return Failed;
    }
    return ::close(out) == 0 ? Copied : failed(reason);
}
}

Result copy(int from, int to, const char* name, std::string& reason)
{
    struct stat info {};
    if (::fstatat(from, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? NoRegularFile : failed(reason);
    // Only a regular file is opened: opening a device or a FIFO may wait or act.
    if (!S_ISREG(info.st_mode))
        return NoRegularFile;
    const int in = ::openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT || errno == ELOOP ? NoRegularFile : failed(reason);
    // The name may have been replaced since: what was opened is looked at again.
    Result result = ::fstat(in, &info) != 0 ? failed(reason)
                    : S_ISREG(info.st_mode) ? copyOpen(in, info, to, name, reason)
                                            : NoRegularFile;
    ::close(in);
    return result;
}

} // namespace KvFileCopy
