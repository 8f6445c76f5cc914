#include "PendingFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace geochem {

PendingFiles::~PendingFiles()
{
    closeOpened();
}

void PendingFiles::write(const std::string& name, const std::string& text, bool append)
{
    auto it = files_.find(name);
    if (it == files_.end()) {
        files_[name] = File{!append, text};
        return;
    }
    if (append)
        it->second.text += text;
    else
        it->second = File{true, text};
}

namespace {

// The rest of an open file; false when it cannot be read.
bool readAll(int fd, std::string& text)
{
    text.clear();
    char buffer[16384];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return n == 0;
}

// Writes text at the start of an open file, or at its end when it was opened to append; false
// unless all of it was written.
bool writeAll(int fd, const std::string& text, bool append = false)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const char* from = text.data() + done;
        const std::size_t left = text.size() - done;
        const ssize_t n = append ? ::write(fd, from, left) : ::pwrite(fd, from, left, static_cast<off_t>(done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes text over the file in place and cuts it to length where it was longer: truncating to
// zero first frees the file's blocks, and even a truncation to the length it has costs a
// journalled change on some file systems.
bool writeFile(const std::string& name, const std::string& text, bool append)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : 0), 0644);
    if (fd < 0)
        return false;
    struct stat before {};
    bool ok = (append || ::fstat(fd, &before) == 0) && writeAll(fd, text, append);
    if (ok && !append && before.st_size > static_cast<off_t>(text.size()))
        ok = ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

bool PendingFiles::readFromDisk(const std::string& name, std::string& text)
{
    auto kept = opened_.find(name);
    if (kept != opened_.end()) {
        const bool ok = ::lseek(kept->second.fd, 0, SEEK_SET) == 0 && readAll(kept->second.fd, text);
        kept->second.size = text.size();
        return ok;
    }
    bool writable = true;
    int fd = ::open(name.c_str(), O_RDWR);
    if (fd < 0) {
        writable = false;
        fd = ::open(name.c_str(), O_RDONLY);
    }
    if (fd < 0)
        return false;
    if (!readAll(fd, text)) {
        ::close(fd);
        return false;
    }
    if (writable)
        opened_[name] = Opened{fd, text.size()};
    else if (::close(fd) != 0)
        return false;
    return true;
}

bool PendingFiles::read(const std::string& name, std::string& text)
{
    auto it = files_.find(name);
    if (it != files_.end() && it->second.truncate) {
        text = it->second.text;
        return true;
    }
    if (!readFromDisk(name, text)) {
        if (it == files_.end())
            return false;
        text = it->second.text;
        return true;
    }
    if (it != files_.end())
        text += it->second.text;
    return true;
}

namespace {

// Writes text over a file opened when it was read, size bytes long then, and closes it.
bool writeOpened(int fd, std::size_t size, const std::string& text)
{
    bool ok = writeAll(fd, text);
    if (ok && size > text.size())
        ok = ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

bool PendingFiles::flush(std::string& failed)
{
    for (const auto& entry : files_) {
        const auto kept = opened_.find(entry.first);
        bool written = false;
        if (kept != opened_.end() && entry.second.truncate) {
            written = writeOpened(kept->second.fd, kept->second.size, entry.second.text);
            opened_.erase(kept);
        } else {
            written = writeFile(entry.first, entry.second.text, !entry.second.truncate);
        }
        if (!written) {
            failed = entry.first;
            clear();
            return false;
        }
    }
    clear();
    return true;
}

void PendingFiles::clear()
{
    files_.clear();
    closeOpened();
}

void PendingFiles::closeOpened()
{
    for (const auto& entry : opened_)
        ::close(entry.second.fd);
    opened_.clear();
}

} // namespace geochem
