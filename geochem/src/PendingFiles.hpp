// Files written by a run, kept in memory until the run succeeds and then written through, each
// closed before the run returns.
#pragma once

#include <map>
#include <string>

namespace geochem {

class PendingFiles {
public:
    // What a file holds, for the words of its failures.
    enum class Kind { SelectedOutput, Dump };

    PendingFiles() = default;
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    void write(const std::string& name, std::string text, bool append, Kind kind);
    // The text of a file as the run sees it: pending writes first, then the disk. False when it
    // cannot be read, with the reason ("" when the file is missing).
    bool read(const std::string& name, std::string& text, std::string& reason) const;
    // Writes every pending file through; false with the message of the first that failed, a line
    // that names the file then one with the place and the reason.
    bool flush(std::string& message);
    void clear();

private:
    struct File {
        bool truncate = true;
        Kind kind = Kind::Dump;
        std::string text;
    };
    std::map<std::string, File> files_;
};

} // namespace geochem
