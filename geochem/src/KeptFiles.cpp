#include "KeptFiles.hpp"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace geochem {

namespace {

// Room in a file's stream beyond its first text, so that a longer text still waits there.
std::size_t streamSize(std::size_t text)
{
    return text + text / 2 + 256;
}

// A quarter of the descriptors the process may hold, within bounds.
std::size_t keptLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 256;
    return std::min<std::size_t>(4096, std::max<std::size_t>(16, static_cast<std::size_t>(limit.rlim_cur / 4)));
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file is as the engine last saw it.
bool unchanged(const KeptFiles::File& file, const struct stat& now)
{
    return file.size == now.st_size && sameTime(file.modified, now.st_mtim) && sameTime(file.changed, now.st_ctim);
}

void record(KeptFiles::File& file, const struct stat& now)
{
    file.size = now.st_size;
    file.modified = now.st_mtim;
    file.changed = now.st_ctim;
}

// Drops what waits in the file's stream.
void dropPending(KeptFiles::File& file)
{
    if (file.stream)
        ::__fpurge(file.stream);
    file.pending = false;
}

// All of [data, data + size) at offset; false, with errno, unless all of it was written.
bool writeAt(int fd, const char* data, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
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

// Cuts the file to the text's length where it was longer and takes note of what is on the disk.
bool finishWrite(KeptFiles::File& file)
{
    const off_t length = static_cast<off_t>(file.text.size());
    if (file.size > length && ::ftruncate(file.fd, length) != 0)
        return false;
    struct stat now {};
    if (::fstat(file.fd, &now) != 0)
        return false;
    record(file, now);
    return true;
}

ssize_t writeOutPart(void* file, const char* data, std::size_t size)
{
    return KeptFiles::writeOut(*static_cast<KeptFiles::File*>(file), data, size);
}

// Whether a pending text still goes out to the file as it is now: not when the file's name is
// gone, nor when another writer changed the file after the engine wrote it.
bool stillOurs(KeptFiles::File& file, const struct stat& now)
{
    if (now.st_nlink > 0 && unchanged(file, now))
        return true;
    file.gone = now.st_nlink == 0;
    file.textKnown = false;
    file.text.clear();
    record(file, now);
    return false;
}

} // namespace

KeptFiles::KeptFiles()
    : limit_(keptLimit())
{
}

KeptFiles::~KeptFiles()
{
    waitAgain();
    for (auto& entry : files_)
        closeFile(entry.second);
}

KeptFiles::File* KeptFiles::open(const std::string& name, bool create)
{
    struct stat now {};
    int fd = -1;
    if (::stat(name.c_str(), &now) != 0) {
        if (!create)
            return nullptr;
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::fstat(fd, &now) != 0) {
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
    }
    if (!S_ISREG(now.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    const Key key(now.st_dev, now.st_ino);
    auto kept = files_.find(key);
    if (kept == files_.end()) {
        if (fd < 0)
            fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        // What the opening leads to, should the name have moved on since the look-up.
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != now.st_dev || opened.st_ino != now.st_ino) {
            ::close(fd);
            return nullptr;
        }
        kept = files_.emplace(key, File()).first;
        kept->second.owner = this;
        kept->second.key = key;
        kept->second.fd = fd;
        record(kept->second, now);
    } else if (fd >= 0) {
        ::close(fd);
    }
    File& file = kept->second;
    file.name = name;
    if (!unchanged(file, now)) { // another writer came after the engine: its content stays
        dropPending(file);
        file.textKnown = false;
        file.text.clear();
        record(file, now);
    }
    file.lastUse = ++uses_;
    return &file;
}

bool KeptFiles::read(File& file, std::string& text)
{
    if (file.textKnown) {
        text = file.text;
        return true;
    }
    // What other writers of the process hold behind goes out first; should that change this
    // file, its next look finds it changed and reads it again.
    flushProcess();
    // A read that ends short has reached the end of a regular file.
    text.resize(static_cast<std::size_t>(file.size) + 1);
    std::size_t done = 0;
    while (true) {
        const ssize_t n = ::pread(file.fd, &text[done], text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
        if (n == 0 || done < text.size())
            break;
        text.resize(2 * text.size());
    }
    text.resize(done);
    file.text = text;
    file.textKnown = true;
    return true;
}

bool KeptFiles::replace(File& file, std::string text)
{
    dropPending(file);
    file.text = std::move(text);
    file.textKnown = true;
    // After a write behind that failed, or with nothing to hold, the text is written now.
    if (file.error != 0 || file.text.empty() || !(file.stream || startStream(file)))
        return writeNow(file);
    file.pending = true;
    file.written = 0;
    return std::fwrite(file.text.data(), 1, file.text.size(), file.stream) == file.text.size();
}

bool KeptFiles::writeNow(File& file)
{
    if (file.stream)
        std::clearerr(file.stream);
    if (!writeAt(file.fd, file.text.data(), file.text.size(), 0) || !finishWrite(file)) {
        file.error = errno;
        file.textKnown = false;
        return false;
    }
    file.error = 0;
    return true;
}

bool KeptFiles::startStream(File& file)
{
    const std::size_t size = streamSize(file.text.size());
    file.stream = ::fopencookie(&file, "w", cookie_io_functions_t{nullptr, writeOutPart, nullptr, nullptr});
    if (!file.stream)
        return false;
    file.buffer.reset(new char[size]);
    return std::setvbuf(file.stream, file.buffer.get(), _IOFBF, size) == 0;
}

bool KeptFiles::endStream(File& file)
{
    const bool written = !file.stream || std::fclose(file.stream) == 0;
    file.stream = nullptr;
    file.buffer.reset();
    return written;
}

bool KeptFiles::closeFile(File& file)
{
    const bool written = endStream(file);
    return ::close(file.fd) == 0 && written;
}

void KeptFiles::flushProcess()
{
    std::fflush(nullptr);
    waitAgain();
}

void KeptFiles::waitAgain()
{
    std::vector<File*> failed;
    failed.swap(failed_);
    for (File* file : failed) {
        if (!file->pending || !file->stream)
            continue;
        ::__fpurge(file->stream);
        std::clearerr(file->stream);
        file->written = 0;
        std::fwrite(file->text.data(), 1, file->text.size(), file->stream);
    }
}

ssize_t KeptFiles::failWrite(File& file)
{
    file.error = errno;
    struct stat now {};
    if (::fstat(file.fd, &now) == 0)
        record(file, now); // what the failed write left is the engine's own doing
    file.owner->failed_.push_back(&file);
    errno = file.error;
    return -1;
}

ssize_t KeptFiles::writeOut(File& file, const char* data, std::size_t size)
{
    if (file.pending && file.written == 0) { // the first part: whether the text still goes out
        struct stat now {};
        if (::fstat(file.fd, &now) != 0)
            return failWrite(file);
        file.pending = stillOurs(file, now);
    }
    if (file.pending) {
        if (!writeAt(file.fd, data, size, static_cast<off_t>(file.written)))
            return failWrite(file);
        file.written += size;
        if (file.written < file.text.size())
            return static_cast<ssize_t>(size);
        if (!finishWrite(file))
            return failWrite(file);
        file.pending = false;
    }
    file.error = 0;
    file.owner->writtenOut_.push_back(&file);
    return static_cast<ssize_t>(size);
}

bool KeptFiles::release(std::string& failed)
{
    waitAgain();
    std::vector<Key> gone;
    for (File* file : writtenOut_) {
        if (file->gone)
            gone.push_back(file->key);
        else if (!file->pending)
            endStream(*file);
    }
    writtenOut_.clear();
    for (const Key& key : gone) {
        auto it = files_.find(key);
        if (it != files_.end() && !it->second.pending) {
            closeFile(it->second);
            files_.erase(it);
        }
    }
    // Closed down to three quarters of the number kept, so that this comes seldom.
    const bool ok = files_.size() <= limit_ || closeOldest(limit_ - limit_ / 4, failed);
    writtenOut_.clear();
    failed_.clear();
    return ok;
}

bool KeptFiles::closeOldest(std::size_t keep, std::string& failed)
{
    std::vector<std::uint64_t> uses;
    uses.reserve(files_.size());
    for (const auto& entry : files_)
        uses.push_back(entry.second.lastUse);
    auto cut = uses.begin() + static_cast<std::ptrdiff_t>(files_.size() - keep);
    std::nth_element(uses.begin(), cut, uses.end());
    const std::uint64_t keepFrom = *cut;
    bool ok = true;
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->second.lastUse < keepFrom) {
            if (!closeFile(it->second) && ok) {
                failed = it->second.name;
                ok = false;
            }
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
    return ok;
}

} // namespace geochem
