// Whole regular files, read and written through one opening each: never through a symbolic link,
// never waiting on a FIFO, and nothing else that is not a regular file. No descriptor outlives a
// call.
#pragma once

#include <sys/types.h>

#include <string>

namespace geochem {

// Why a file could not be read or written.
struct FileFailure {
    int error = 0;   // the system's, errno; 0 when the name leads to what is not a regular file
    mode_t type = 0; // of what the name leads to then
    bool opened = false; // the file was opened: reading, writing or closing it failed
};

// The whole file; false with the failure.
bool readRegularFile(const std::string& name, std::string& text, FileFailure& failure);
// Makes text the whole file, created when missing, or adds it at the end when append; false with
// the failure unless all of it was written and the file closed.
bool writeRegularFile(const std::string& name, const std::string& text, bool append, FileFailure& failure);
// "<path>: <the system's reason>" or "<path> is a FIFO, not a regular file", the path made whole
// from the working folder.
std::string describe(const std::string& name, const FileFailure& failure);

} // namespace geochem
