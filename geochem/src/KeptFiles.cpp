#include "KeptFiles.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace geochem {

namespace {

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

} // namespace

KeptFiles::KeptFiles()
    : limit_(keptLimit())
{
}

KeptFiles::~KeptFiles()
{
    for (const auto& entry : files_)
        ::close(entry.second.fd);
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
        kept->second.fd = fd;
        record(kept->second, now);
    } else if (fd >= 0) {
        ::close(fd);
    }
    File& file = kept->second;
    if (!unchanged(file, now)) {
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
    text.clear();
    char buffer[16384];
    ssize_t n = 0;
    while ((n = ::pread(file.fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    if (n != 0)
        return false;
    file.text = text;
    file.textKnown = true;
    file.readBack = true;
    return true;
}

bool KeptFiles::replace(File& file, std::string text)
{
    file.textKnown = false;
    file.text.clear();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(file.fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    if (file.size > static_cast<off_t>(text.size()) && ::ftruncate(file.fd, static_cast<off_t>(text.size())) != 0)
        return false;
    file.size = static_cast<off_t>(text.size());
    if (!file.readBack) {
        file.modified = file.changed = timespec{}; // unknown: the next look-up reads the file's times
        return true;
    }
    struct stat now {};
    if (::fstat(file.fd, &now) != 0)
        return false;
    record(file, now);
    file.text = std::move(text);
    file.textKnown = true;
    return true;
}

void KeptFiles::release()
{
    if (files_.size() <= limit_)
        return;
    std::vector<std::uint64_t> uses;
    uses.reserve(files_.size());
    for (const auto& entry : files_)
        uses.push_back(entry.second.lastUse);
    auto cut = uses.begin() + static_cast<std::ptrdiff_t>(files_.size() - limit_);
    std::nth_element(uses.begin(), cut, uses.end());
    const std::uint64_t keepFrom = *cut;
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->second.lastUse < keepFrom) {
            ::close(it->second.fd);
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace geochem
