#pragma once

#include <sys/resource.h>

#include <csignal>

// A file size limit for the life of the object, with SIGXFSZ ignored so that a write beyond it
// fails as a full disk does: short, then with an error.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_before);
        struct rlimit limit = _before;
        limit.rlim_cur = bytes;
        _set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &_before);
        std::signal(SIGXFSZ, _handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return _set; }

private:
    struct rlimit _before;
    void (*_handler)(int);
    bool _set = false;
};
