#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <vector>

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

// Bytes a stream of the process holds and has not written, in an anonymous temporary file: they
// go out when the process flushes its streams, and fail to under a FileSizeLimit below their count.
class HeldBytes
{
public:
    explicit HeldBytes(std::size_t count)
        : _buffer(2 * count), _file(std::tmpfile())
    {
        const std::vector<char> bytes(count, 'x');
        _held = _file && std::setvbuf(_file, _buffer.data(), _IOFBF, _buffer.size()) == 0 &&
                std::fwrite(bytes.data(), 1, count, _file) == count;
    }
    ~HeldBytes()
    {
        if (_file)
            std::fclose(_file);
    }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    bool held() const { return _held; }

private:
    std::vector<char> _buffer;
    std::FILE* _file;
    bool _held = false;
};
