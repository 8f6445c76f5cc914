#include "PendingFiles.hpp"

#include <fstream>
#include <sstream>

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

bool PendingFiles::read(const std::string& name, std::string& text) const
{
    auto it = files_.find(name);
    if (it != files_.end() && it->second.truncate) {
        text = it->second.text;
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        if (it == files_.end())
            return false;
        text = it->second.text;
        return true;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    if (it != files_.end())
        text += it->second.text;
    return true;
}

bool PendingFiles::flush(std::string& failed)
{
    for (const auto& entry : files_) {
        std::ofstream out(entry.first, entry.second.truncate ? std::ios::binary | std::ios::trunc
                                                            : std::ios::binary | std::ios::app);
        out << entry.second.text;
        if (!out) {
            failed = entry.first;
            files_.clear();
            return false;
        }
    }
    files_.clear();
    return true;
}

} // namespace geochem
