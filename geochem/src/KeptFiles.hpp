// Files the engine reads and writes, kept open between runs with the text it last read or wrote
// there: a file read again while its name still leads to it and its size and times are those of
// the engine's last look at it comes from memory, and a file written again is written over through
// the opening it has, cut to length only where it was longer, and looked at after the write to
// know it again.
//
// Writes go behind: a file's new text waits in a buffered C stream of its own until the stream is
// flushed, by fflush (a program flushes all streams before it reads the engine's files), by the
// engine's end or at exit. A file that another writer changed after the engine wrote it keeps the
// other writer's content, and one whose name is gone by then is not written; after a write behind
// that failed, the engine's next write of the file is written at once, and fails as it fails.
// The engine and the flushes that write its files out are expected on one thread, as a host runs
// its plug-ins.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace geochem {

class KeptFiles {
public:
    using Key = std::pair<dev_t, ino_t>;

    struct File {
        KeptFiles* owner = nullptr;
        Key key;
        int fd = -1;
        // The file on the disk when the engine last looked at it or wrote it out.
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool textKnown = false; // text is the file's whole content
        std::string text;
        std::uint64_t lastUse = 0;
        std::string name; // as last opened, for messages
        // The write behind: text waits in stream while pending; written counts what is out.
        std::FILE* stream = nullptr;
        std::unique_ptr<char[]> buffer;
        bool pending = false;
        std::size_t written = 0;
        int error = 0;     // of the last write behind, 0 when it went out
        bool gone = false; // its name was gone when it was to be written out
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
    // Makes text the whole file, written behind; after a write behind of the file that failed,
    // written now. False when it cannot be.
    bool replace(File& file, std::string text);
    // Ends the streams of files written out, closes the files whose names are gone and, beyond
    // the number kept open, those used longest ago, writing out what waits for them; false, with
    // the name of a file that could not be written, when that fails.
    bool release(std::string& failed);

    // Flushes the process's streams, so that the disk holds what every writer of the process
    // holds behind; a text of the engine's that failed to go out waits again in its stream.
    void flushProcess();

    // The write behind of one part of a file's pending text, called by its stream.
    static ssize_t writeOut(File& file, const char* data, std::size_t size);

private:
    // Writes the file's text now.
    bool writeNow(File& file);
    // Puts the text of each file whose write behind failed back into its stream.
    void waitAgain();
    // The failure of a write behind: the stream drops what it held.
    static ssize_t failWrite(File& file);
    // A stream for the file's texts to wait in, with room for its text.
    bool startStream(File& file);
    // Closes the file's stream, writing out what waits there; false when that fails.
    static bool endStream(File& file);
    // Ends the stream and closes the file; false when either fails.
    static bool closeFile(File& file);
    // Closes the files used longest ago until keep are left.
    bool closeOldest(std::size_t keep, std::string& failed);

    std::map<Key, File> files_;
    std::vector<File*> writtenOut_; // since the last release()
    std::vector<File*> failed_;     // writes behind that failed, since the last waitAgain()
    std::uint64_t uses_ = 0;
    std::size_t limit_;
};

} // namespace geochem
