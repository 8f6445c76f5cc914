// A fault in the input file, located by section, record and line.
#pragma once

#include <string>

namespace seamgen {

struct InputError {
    std::string where;  // "%FACE_DATA record 3", "%NODES" or "keyword search"
    long line;          // the line being read, 0 before the first
    std::string what;

    // The one line that the report and the console show.
    std::string message() const { return " ERROR in " + where + ", line " + std::to_string(line) + ": " + what; }
};

}  // namespace seamgen
