/*
 * Gives the run its file access on the local file system. An input is opened only when its name is
 * non-empty, holds no NUL and names a regular file. Output goes to a newly created temporary
 * beside the target, and replace later renames it over the target and flushes the folder. A
 * temporary name is the target, a dot, a suffix and .tmp, and it is retried on a name clash up to
 * 100 times. Failures are passed back through the reason string, with the system's errno text
 * where there is one.
 */
#include "disk_files.h"

#include "descriptor_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace seamgen {

namespace {
namespace fs = std::filesystem;

constexpr int name_attempts = 100;
constexpr int suffix_length = 6;

// A name with a NUL byte would open a shorter name than the one typed.
bool usable(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}

// Why an existing file is not a regular one, or empty when it is.
std::string not_regular_reason(const fs::file_status& status) {
    if (fs::is_directory(status)) return "it is a directory";
    if (!fs::is_regular_file(status)) return "it is not a regular file";
    return {};
}

// Why a name cannot be opened as a file, or empty when nothing speaks against it.
std::string unusable_reason(const std::string& name) {
    if (name.empty()) return "no name was typed";
    if (!usable(name)) return "the name holds a NUL byte";
    std::error_code error;
    // A name that does not exist or cannot be examined is refused here with the system's message.
    const fs::file_status status = fs::status(name, error);
    if (error) return error.message();
    return not_regular_reason(status);
}

std::string system_reason(int error) { return std::generic_category().message(error); }

std::string random_suffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator, seeded once, serves every call from every DiskFiles object.
    static std::mt19937 generator{std::random_device{}()};
    // sizeof counts the terminating NUL, so the highest index is sizeof - 2, which gives 62
    // possible characters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix;
    for (int i = 0; i < suffix_length; ++i) suffix += letters[pick(generator)];
    return suffix;
}

// Flushes the folder that holds name, so that a rename in it lasts.
bool flush_folder(const std::string& name, std::string& reason) {
    const std::size_t slash = name.rfind('/');
    // For "out/run.lua" the folder is "out", for "/run.lua" it is "/", and for a bare "run.lua" it
    // is the working directory.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = descriptor < 0 ? errno : 0;
    // fsync reports EINVAL when a descriptor does not support synchronization, and that case
    // counts as success.
    if (descriptor >= 0 && ::fsync(descriptor) != 0 && errno != EINVAL) error = errno;
    if (descriptor >= 0) ::close(descriptor);
    if (error != 0) reason = system_reason(error);
    return error == 0;
}
}  // namespace

// An empty function falls back to random_suffix; a given function makes the temporary names
// predictable.
DiskFiles::DiskFiles(std::function<std::string()> suffix) : suffix_(suffix ? std::move(suffix) : random_suffix) {}

std::unique_ptr<std::istream> DiskFiles::open_input(const std::string& name, std::string& reason) {
    reason = unusable_reason(name);
    if (!reason.empty()) return nullptr;
    // errno is cleared first so that a failed open with no system error gets a generic reason, not
    // a leftover errno.
    errno = 0;
    auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (file->is_open()) return file;
    reason = errno != 0 ? system_reason(errno) : "it cannot be opened";
    return nullptr;
}

std::unique_ptr<OutputStream> DiskFiles::create_temporary(const std::string& target, std::string& temporary,
                                                          std::string& reason) {
    temporary.clear();
    reason.clear();
    if (!usable(target)) {
        reason = unusable_reason(target);
        return nullptr;
    }
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    // Unlike open_input, this accepts a target that does not exist yet or whose status cannot be
    // read; only an existing target that is not a regular file is refused.
    if (!error) reason = not_regular_reason(status);
    if (!reason.empty()) return nullptr;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = target + "." + suffix_() + ".tmp";
        // O_CREAT with O_EXCL fails with EEXIST on any existing name, so no existing file is
        // opened. A clash tries a new suffix, and any other error ends the attempts at once.
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            temporary = name;
            return std::make_unique<DescriptorStream>(descriptor);
        }
        if (errno != EEXIST) break;
    }
    // When all 100 names clashed, errno still holds EEXIST from the last open.
    reason = system_reason(errno);
    return nullptr;
}

bool DiskFiles::same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code error;
    // fs::equivalent sets error when either path does not exist, and the result is then false.
    return usable(a) && usable(b) && fs::equivalent(a, b, error);
}

bool DiskFiles::exists(const std::string& name) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as existing.
    return usable(name) && fs::exists(fs::symlink_status(name, error));
}

bool DiskFiles::replace(const std::string& from, const std::string& to, std::string& reason) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        reason = system_reason(errno);
        return false;
    }
    // If flushing the folder fails, the rename has already happened; false then means the change
    // may not last, not that it was undone.
    return flush_folder(to, reason);
}

bool DiskFiles::remove(const std::string& name) {
    std::error_code error;
    // fs::remove does not treat a missing name as an error, so this returns true in that case.
    fs::remove(name, error);
    return !error;
}

}  // namespace seamgen
