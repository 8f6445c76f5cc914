// Where a run reads its input file and writes its report and Lua file.
#pragma once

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
    // A new or emptied output, or null when it cannot be created.
    virtual std::unique_ptr<std::ostream> create_output(const std::string& name) = 0;
    // True when both names denote the same file.
    virtual bool same_file(const std::string& a, const std::string& b) = 0;
    virtual bool exists(const std::string& name) = 0;
    // Puts from in the place of to, replacing it; false on failure.
    virtual bool replace(const std::string& from, const std::string& to) = 0;
    // False when the file exists and stays.
    virtual bool remove(const std::string& name) = 0;
};

}  // namespace seamgen
