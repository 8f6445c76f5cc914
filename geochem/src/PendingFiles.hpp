// Files written by a run, kept in memory until the run succeeds.
#pragma once

#include "KeptFiles.hpp"

#include <map>
#include <string>

namespace geochem {

class PendingFiles {
public:
    PendingFiles() = default;
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    void write(const std::string& name, std::string text, bool append);
    // The text of a file as the run sees it (pending writes first, then the disk). A file read
    // from the disk is written over through the same opening when the run ends.
    bool read(const std::string& name, std::string& text);
    // Writes every pending file, behind where it is kept open; false with the name of a file that
    // failed.
    bool flush(std::string& failed);
    void clear();

private:
    struct File {
        bool truncate = true;
        std::string text;
    };
    bool readFromDisk(const std::string& name, std::string& text);
    bool writeToDisk(const std::string& name, File& file);

    std::map<std::string, File> files_;
    // The files read in this run, as their names led when read.
    std::map<std::string, KeptFiles::File*> opened_;
    KeptFiles kept_;
};

} // namespace geochem
