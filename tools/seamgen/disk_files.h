// Run files on disk, named relative to the working directory.
#pragma once

#include "run_files.h"

#include <functional>

namespace seamgen {

class DiskFiles : public RunFiles {
public:
    // Temporary files are named target.XXXXXX.tmp, XXXXXX from suffix (random by default).
    explicit DiskFiles(std::function<std::string()> suffix = {});

    std::unique_ptr<std::istream> open_input(const std::string& name, std::string& reason) override;
    // Created as a new file: an existing name, a symlink included, is never opened.
    std::unique_ptr<OutputStream> create_temporary(const std::string& target, std::string& temporary,
                                                   std::string& reason) override;
    // Equal names, or two existing paths to one file (links included).
    bool same_file(const std::string& a, const std::string& b) override;
    bool exists(const std::string& name) override;
    // Renames, then flushes the folder to its device.
    bool replace(const std::string& from, const std::string& to, std::string& reason) override;
    bool remove(const std::string& name) override;

private:
    std::function<std::string()> suffix_;
};

}  // namespace seamgen
