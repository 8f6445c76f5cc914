#include "PendingFiles.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace geochem {

void PendingFiles::write(const std::string& name, std::string text, bool append)
{
    auto it = files_.find(name);
    if (it == files_.end()) {
        files_.emplace(name, File{!append, std::move(text)});
        return;
    }
    if (append)
        it->second.text += text;
    else
        it->second = File{true, std::move(text)};
}

namespace {

// The whole of a file that cannot be kept open; false when it cannot be read.
bool readPlain(const std::string& name, std::string& text)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[16384];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return ::close(fd) == 0 && n == 0;
}

// Writes text over a file that cannot be kept open, or at its end when append; false unless all
// of it was written.
bool writePlain(const std::string& name, const std::string& text, bool append)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    return ::close(fd) == 0 && ok;
}

} // namespace

bool PendingFiles::readFromDisk(const std::string& name, std::string& text)
{
    auto known = opened_.find(name);
    KeptFiles::File* file = known != opened_.end() ? known->second : kept_.open(name, false);
    if (!file) {
        kept_.flushProcess(); // what other writers of the process hold behind
        return readPlain(name, text);
    }
    opened_[name] = file;
    return kept_.read(*file, text);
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

bool PendingFiles::writeToDisk(const std::string& name, File& file)
{
    if (!file.truncate) {
        kept_.flushProcess(); // what is held behind for the file goes first
        return writePlain(name, file.text, true);
    }
    const auto known = opened_.find(name);
    KeptFiles::File* kept = known != opened_.end() ? known->second : kept_.open(name, true);
    if (kept)
        return kept_.replace(*kept, std::move(file.text));
    kept_.flushProcess();
    return writePlain(name, file.text, false);
}

bool PendingFiles::flush(std::string& failed)
{
    bool ok = true;
    for (auto& entry : files_) {
        if (!writeToDisk(entry.first, entry.second)) {
            failed = entry.first;
            ok = false;
            break;
        }
    }
    clear();
    std::string evicted;
    if (!kept_.release(evicted) && ok) {
        failed = evicted;
        ok = false;
    }
    return ok;
}

void PendingFiles::clear()
{
    files_.clear();
    opened_.clear();
}

} // namespace geochem
