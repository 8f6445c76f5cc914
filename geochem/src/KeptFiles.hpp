// Files the engine reads and writes, kept open between runs with the text it last read or wrote
// there: a file read again while its name still leads to it and its size and times are those of
// the engine's last read or write comes from memory, and a file written again is written over
// through the opening it has, cut to length only where it was longer. Only a file that has been
// read is looked at after a write, to know it again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <utility>

namespace geochem {

class KeptFiles {
public:
    struct File {
        int fd = -1;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool textKnown = false; // text is the file's whole content
        bool readBack = false;  // read through here: worth knowing after a write
        std::string text;
        std::uint64_t lastUse = 0;
    };

    KeptFiles();
    ~KeptFiles();
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

    // The regular file the name leads to now, made when create and missing; null when there is
    // none or it cannot be opened for reading and writing. Valid until the next release().
    File* open(const std::string& name, bool create);
    // Its whole text; false when it cannot be read.
    bool read(File& file, std::string& text);
    // Writes text over the whole file; false unless all of it was written.
    bool replace(File& file, std::string text);
    // Closes the files used longest ago beyond the number kept open.
    void release();

private:
    using Key = std::pair<dev_t, ino_t>;
    std::map<Key, File> files_;
    std::uint64_t uses_ = 0;
    std::size_t limit_;
};

} // namespace geochem
