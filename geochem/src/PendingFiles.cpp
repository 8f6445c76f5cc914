/*
 * Buffers file writes in a name-ordered map so a run's output reaches disk only on flush. read
 * merges the buffered text with disk contents the way the run would see them. flush writes each
 * file and clears the buffer whether or not a write fails.
 */
#include "PendingFiles.hpp"

#include "RegularFile.hpp"

#include <cerrno>
#include <utility>

namespace geochem {

void PendingFiles::write(const std::string& name, std::string text, bool append, Kind kind)
{
    auto it = files_.find(name);
    if (it == files_.end()) {
        // A first write that is not an append truncates. A first append leaves truncate false, so
        // flush and read put its text after whatever is on disk.
        files_.emplace(name, File{!append, kind, std::move(text)});
        return;
    }
    // Appending keeps the entry's truncate flag and kind. A plain write replaces the entry
    // entirely and makes it truncating.
    if (append)
        it->second.text += text;
    else
        it->second = File{true, kind, std::move(text)};
}

bool PendingFiles::read(const std::string& name, std::string& text, std::string& reason) const
{
    const auto it = files_.find(name);
    // A truncating entry is the file's whole content, so the disk is not consulted.
    if (it != files_.end() && it->second.truncate) {
        text = it->second.text;
        return true;
    }
    FileFailure failure;
    if (!readRegularFile(name, text, failure)) {
        const bool missing = failure.error == ENOENT;
        // A missing file with only pending appends reads as those appends alone, as if flush had
        // created it.
        if (missing && it != files_.end()) {
            text = it->second.text;
            return true;
        }
        // An empty reason tells the caller the file is simply missing rather than unreadable.
        reason = missing ? std::string() : describe(name, failure);
        return false;
    }
    // Pending appends follow the disk text, matching what flush will produce.
    if (it != files_.end())
        text += it->second.text;
    return true;
}

namespace {

// The first line of a file's failure, in the words of the API.
std::string failedFile(const std::string& name, PendingFiles::Kind kind, bool opened)
{
    if (opened) // the write itself failed
        return "Could not write file, " + name + ".";
    if (kind == PendingFiles::Kind::Dump)
        return "Unable to open dump file \"" + name + "\"";
    return "Can`t open file, " + name + ".";
}

} // namespace

bool PendingFiles::flush(std::string& message)
{
    for (const auto& entry : files_) {
        FileFailure failure;
        // Non-truncating entries are written in append mode, so they extend the existing file.
        if (!writeRegularFile(entry.first, entry.second.text, !entry.second.truncate, failure)) {
            message = failedFile(entry.first, entry.second.kind, failure.opened) + "\n" + describe(entry.first, failure);
            // On failure, files after the failing one in name order are discarded and never
            // written.
            clear();
            return false;
        }
    }
    clear();
    return true;
}

void PendingFiles::clear()
{
    files_.clear();
}

} // namespace geochem
