#include "disk_files.h"

#include <filesystem>
#include <fstream>

namespace seamgen {

namespace {
namespace fs = std::filesystem;

// A name with a NUL byte would open a shorter name than the one typed.
bool usable(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}
}  // namespace

std::unique_ptr<std::istream> DiskFiles::open_input(const std::string& name) {
    std::error_code error;
    if (!usable(name) || !fs::is_regular_file(fs::status(name, error))) return nullptr;
    auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!file->is_open()) return nullptr;
    return file;
}

std::unique_ptr<std::ostream> DiskFiles::create_output(const std::string& name) {
    if (!usable(name)) return nullptr;
    auto file = std::make_unique<std::ofstream>(name, std::ios::binary | std::ios::trunc);
    if (!file->is_open()) return nullptr;
    return file;
}

bool DiskFiles::same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code error;
    return usable(a) && usable(b) && fs::equivalent(a, b, error);
}

}  // namespace seamgen
