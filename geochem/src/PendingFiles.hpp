// Files written by a run, kept in memory until the run succeeds.
#pragma once

#include <map>
#include <string>

namespace geochem {

class PendingFiles {
public:
    PendingFiles() = default;
    ~PendingFiles();
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    void write(const std::string& name, const std::string& text, bool append);
    // The text of a file as the run sees it (pending writes first, then the disk). A file read
    // from the disk stays open until the run ends, to be written over through the same opening.
    bool read(const std::string& name, std::string& text);
    // Writes every pending file; false with the name of the file that failed.
    bool flush(std::string& failed);
    void clear();

private:
    struct File {
        bool truncate = true;
        std::string text;
    };
    // A file read in this run and open for writing: its descriptor and the length read.
    struct Opened {
        int fd = -1;
        std::size_t size = 0;
    };
    bool readFromDisk(const std::string& name, std::string& text);
    void closeOpened();

    std::map<std::string, File> files_;
    std::map<std::string, Opened> opened_;
};

} // namespace geochem
