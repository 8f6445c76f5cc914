// Run files held in memory, for tests and fuzzing.
#pragma once

#include "run_files.h"

#include <map>
#include <set>

namespace seamgen {

class MemoryFiles : public RunFiles {
public:
    std::unique_ptr<std::istream> open_input(const std::string& name, std::string& reason) override;
    // Named target.tmp.
    std::unique_ptr<OutputStream> create_temporary(const std::string& target, std::string& temporary,
                                                   std::string& reason) override;
    bool same_file(const std::string& a, const std::string& b) override;
    bool exists(const std::string& name) override;
    bool replace(const std::string& from, const std::string& to, std::string& reason) override;
    bool remove(const std::string& name) override;

    // Name to content; outputs appear here as they are written.
    std::map<std::string, std::string> files;
    // Outputs for these targets are created, but every write to them fails
    // as on a full disk.
    std::set<std::string> failing_outputs;
};

}  // namespace seamgen
