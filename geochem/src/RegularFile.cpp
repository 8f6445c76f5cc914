#include "RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace geochem {

namespace {

// A descriptor closed on every way out; close() reports what closing it gives.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The failure of a system call, errno; what the name leads to when an open refused it for that.
FileFailure failureOf(const std::string& name)
{
    FileFailure failure{errno, 0, false};
    struct stat place {};
    if ((failure.error == ELOOP || failure.error == ENXIO || failure.error == EISDIR) &&
        ::lstat(name.c_str(), &place) == 0 && !S_ISREG(place.st_mode))
        failure = FileFailure{0, place.st_mode, false};
    return failure;
}

// Opens the name as a regular file; -1 with the failure otherwise.
int openRegular(const std::string& name, int flags, struct stat& opened, FileFailure& failure)
{
    int fd = -1;
    do
        fd = ::open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        failure = failureOf(name);
        return -1;
    }
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
        return fd;
    failure = opened.st_mode == 0 ? FileFailure{errno, 0, false} : FileFailure{0, opened.st_mode, false};
    ::close(fd);
    return -1;
}

// All of [data, data + size), from the start of the file unless append; false with errno otherwise.
bool writeAll(int fd, const char* data, std::size_t size, bool append)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = append ? ::write(fd, data + done, size - done)
                                 : ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno = n == 0 ? EIO : errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

const char* typeName(mode_t type)
{
    if (S_ISLNK(type))
        return "a symbolic link, not followed";
    if (S_ISFIFO(type))
        return "a FIFO, not a regular file";
    if (S_ISDIR(type))
        return "a folder, not a regular file";
    if (S_ISSOCK(type))
        return "a socket, not a regular file";
    if (S_ISCHR(type) || S_ISBLK(type))
        return "a device, not a regular file";
    return "not a regular file";
}

} // namespace

bool readRegularFile(const std::string& name, std::string& text, FileFailure& failure)
{
    struct stat opened {};
    Descriptor fd(openRegular(name, O_RDONLY, opened, failure));
    if (fd.get() < 0)
        return false;
    // Room for one byte more than the size found, so that a file that grew is seen to; a read
    // that ends short with the size found has the whole file, any other reads on to the end.
    const std::size_t size = static_cast<std::size_t>(opened.st_size);
    text.resize(size + 1);
    std::size_t done = 0;
    while (true) {
        const ssize_t n = ::read(fd.get(), &text[done], text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = FileFailure{errno, 0, true};
            return false;
        }
        done += static_cast<std::size_t>(n);
        if (n == 0 || done == size)
            break;
        if (done == text.size())
            text.resize(2 * text.size());
    }
    text.resize(done);
    if (!fd.close()) {
        failure = FileFailure{errno, 0, true};
        return false;
    }
    return true;
}

bool writeRegularFile(const std::string& name, const std::string& text, bool append, FileFailure& failure)
{
    struct stat opened {};
    Descriptor fd(openRegular(name, O_WRONLY | O_CREAT | (append ? O_APPEND : 0), opened, failure));
    if (fd.get() < 0)
        return false;
    // Written over from the start and cut only where the file was longer.
    const off_t length = static_cast<off_t>(text.size());
    const bool written = writeAll(fd.get(), text.data(), text.size(), append) &&
                         (append || opened.st_size <= length || ::ftruncate(fd.get(), length) == 0);
    if (!written) {
        failure = FileFailure{errno, 0, true};
        return false;
    }
    if (!fd.close()) {
        failure = FileFailure{errno, 0, true};
        return false;
    }
    return true;
}

std::string describe(const std::string& name, const FileFailure& failure)
{
    std::string path = name;
    std::error_code unknown;
    if (name.empty() || name[0] != '/') {
        const std::filesystem::path folder = std::filesystem::current_path(unknown);
        if (!unknown)
            path = (folder / name).string();
    }
    if (failure.error != 0)
        return path + ": " + std::generic_category().message(failure.error);
    return path + " is " + typeName(failure.type);
}

} // namespace geochem
