/*
 * Implements the run's file operations over an in-memory map from name to content. An input is
 * read from a stream over the stored string. An output is written through AppendingStream into the
 * map entry named target.tmp as it goes, and replace moves that content under the final name. A
 * target listed in failing_outputs gets a stream whose buffer refuses every write and whose finish
 * reports a full disk.
 */
#include "memory_files.h"

#include <sstream>
#include <streambuf>

namespace seamgen {

namespace {
const std::string full_disk = "No space left on device";

// Appends everything written to a string, or refuses every write.
class StringAppender : public std::streambuf {
public:
    StringAppender(std::string& target, bool failing) : target_(target), failing_(failing) {}

protected:
    int_type overflow(int_type c) override {
        // Returning eof makes the ostream mark the write as failed, as a full disk would.
        if (failing_) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) target_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // Reporting zero characters written makes the ostream fail the write.
        if (failing_) return 0;
        target_.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string& target_;
    bool failing_;
};

class AppendingStream : public OutputStream {
public:
    AppendingStream(std::string& target, bool failing) : buffer_(target, failing), failing_(failing) {
        // The std::ostream base is built before buffer_, so the buffer can only be attached here
        // in the body.
        rdbuf(&buffer_);
    }

    bool finish(std::string& reason) override {
        if (failing_) reason = full_disk;
        return !failing_;
    }

private:
    StringAppender buffer_;
    bool failing_;
};
}  // namespace

std::unique_ptr<std::istream> MemoryFiles::open_input(const std::string& name, std::string& reason) {
    const auto it = files.find(name);
    if (it == files.end()) {
        reason = "No such file or directory";
        return nullptr;
    }
    return std::make_unique<std::istringstream>(it->second);
}

std::unique_ptr<OutputStream> MemoryFiles::create_temporary(const std::string& target, std::string& temporary,
                                                            std::string& reason) {
    temporary = target + ".tmp";
    // An existing temporary is left untouched; clearing the name keeps later cleanup from removing
    // it.
    if (files.count(temporary) > 0) {
        reason = "File exists";
        temporary.clear();
        return nullptr;
    }
    // files[temporary] creates the entry at once, empty, so the temporary exists before any write.
    // Whether writes fail is decided by the target's name, not the temporary's.
    return std::make_unique<AppendingStream>(files[temporary], failing_outputs.count(target) > 0);
}

bool MemoryFiles::same_file(const std::string& a, const std::string& b) { return a == b; }

bool MemoryFiles::exists(const std::string& name) { return files.count(name) > 0; }

bool MemoryFiles::replace(const std::string& from, const std::string& to, std::string& reason) {
    const auto it = files.find(from);
    if (it == files.end()) {
        reason = "No such file or directory";
        return false;
    }
    // Any content already under the name to is overwritten.
    files[to] = std::move(it->second);
    files.erase(from);
    return true;
}

bool MemoryFiles::remove(const std::string& name) {
    // Removing a name that is absent also succeeds.
    files.erase(name);
    return true;
}

}  // namespace seamgen
