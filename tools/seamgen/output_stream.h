// An output file while it is written.
#pragma once

#include <ostream>
#include <string>

namespace seamgen {

class OutputStream : public std::ostream {
public:
    OutputStream() : std::ostream(nullptr) {}
    // Writes out what is buffered, makes it lasting (a file on disk is flushed to its device)
    // and closes; false, with the system's reason, when any write failed.
    virtual bool finish(std::string& reason) = 0;
};

}  // namespace seamgen
