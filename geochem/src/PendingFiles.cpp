#include "PendingFiles.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace geochem {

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

// The whole content of a file; false when it cannot be read.
bool readFile(const std::string& name, std::string& text)
{
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[16384];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return ::close(fd) == 0 && n == 0;
}

} // namespace

bool PendingFiles::read(const std::string& name, std::string& text) const
{
    auto it = files_.find(name);
    if (it != files_.end() && it->second.truncate) {
        text = it->second.text;
        return true;
    }
    if (!readFile(name, text)) {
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

// Writes text over the file in place and cuts it to length: truncating to zero first frees the
// file's blocks, which costs milliseconds on some file systems.
bool writeFile(const std::string& name, const std::string& text, bool append)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : 0), 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bool ok = done == text.size();
    if (ok && !append)
        ok = ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

bool PendingFiles::flush(std::string& failed)
{
    for (const auto& entry : files_)
        if (!writeFile(entry.first, entry.second.text, !entry.second.truncate)) {
            failed = entry.first;
            files_.clear();
            return false;
        }
    files_.clear();
    return true;
}

} // namespace geochem
