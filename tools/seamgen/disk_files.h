// Run files on disk, named relative to the working directory.
#pragma once

#include "run_files.h"

namespace seamgen {

class DiskFiles : public RunFiles {
public:
    std::unique_ptr<std::istream> open_input(const std::string& name, std::string& reason) override;
    std::unique_ptr<std::ostream> create_output(const std::string& name) override;
    // Equal names, or two existing paths to one file (links included).
    bool same_file(const std::string& a, const std::string& b) override;
    bool exists(const std::string& name) override;
    bool replace(const std::string& from, const std::string& to) override;
    bool remove(const std::string& name) override;
};

}  // namespace seamgen
