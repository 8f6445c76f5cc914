#include "disk_files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace seamgen {

namespace {
namespace fs = std::filesystem;

// A name with a NUL byte would open a shorter name than the one typed.
bool usable(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}

// Why a name cannot be opened as a file, or empty when nothing speaks against it.
std::string unusable_reason(const std::string& name) {
    if (name.empty()) return "no name was typed";
    if (!usable(name)) return "the name holds a NUL byte";
    std::error_code error;
    const fs::file_status status = fs::status(name, error);
    if (error) return error.message();
    if (fs::is_directory(status)) return "it is a directory";
    if (!fs::is_regular_file(status)) return "it is not a regular file";
    return {};
}
}  // namespace

std::unique_ptr<std::istream> DiskFiles::open_input(const std::string& name, std::string& reason) {
    reason = unusable_reason(name);
    if (!reason.empty()) return nullptr;
    errno = 0;
    auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (file->is_open()) return file;
    reason = errno != 0 ? std::generic_category().message(errno) : "it cannot be opened";
    return nullptr;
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

bool DiskFiles::exists(const std::string& name) {
    std::error_code error;
    return usable(name) && fs::exists(fs::symlink_status(name, error));
}

bool DiskFiles::replace(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return !error;
}

bool DiskFiles::remove(const std::string& name) {
    std::error_code error;
    fs::remove(name, error);
    return !error;
}

}  // namespace seamgen
