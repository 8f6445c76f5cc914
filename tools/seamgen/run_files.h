// Where a run reads its input file and writes its report and Lua file.
#pragma once

#include "output_stream.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace seamgen {

class RunFiles {
public:
    virtual ~RunFiles() = default;
    // The named input, or null unless it is a readable regular file; then
    // reason tells why.
    virtual std::unique_ptr<std::istream> open_input(const std::string& name, std::string& reason) = 0;
    // A new file of this run's own beside target, named in temporary, which
    // replace later puts in the place of target; null, with the reason,
    // when target exists and is not a regular file or nothing can be created.
    virtual std::unique_ptr<OutputStream> create_temporary(const std::string& target, std::string& temporary,
                                                           std::string& reason) = 0;
    // True when both names denote the same file.
    virtual bool same_file(const std::string& a, const std::string& b) = 0;
    virtual bool exists(const std::string& name) = 0;
    // Puts from in the place of to, replacing it, so that it lasts; false,
    // with the reason, on failure.
    virtual bool replace(const std::string& from, const std::string& to, std::string& reason) = 0;
    // False when the file exists and stays.
    virtual bool remove(const std::string& name) = 0;
};

}  // namespace seamgen
