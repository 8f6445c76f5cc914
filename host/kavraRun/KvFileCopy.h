#pragma once

#include <string>

// Copies a file from one open folder into another by name, streamed through a bounded buffer.
namespace KvFileCopy {

enum Result
{
    Copied,
    NoRegularFile,  // absent, a link, or anything but a regular file: left alone
    Failed
};

// Copies the regular file name of the folder from into the folder to, with its mode; the copy
// holds no more than the size the file had when it was opened. The file is opened without
// following a link and without waiting. On Failed, reason holds the system's reason.
Result copy(int from, int to, const char* name, std::string& reason);

} // namespace KvFileCopy
