// Files written by a run, kept in memory until the run succeeds.
#pragma once

#include <map>
#include <string>

namespace geochem {

class PendingFiles {
public:
    void write(const std::string& name, const std::string& text, bool append);
    // The text of a file as the run sees it (pending writes first, then the disk).
    bool read(const std::string& name, std::string& text) const;
    // Writes every pending file; false with the name of the file that failed.
    bool flush(std::string& failed);
    void clear() { files_.clear(); }

private:
    struct File {
        bool truncate = true;
        std::string text;
    };
    std::map<std::string, File> files_;
};

} // namespace geochem
