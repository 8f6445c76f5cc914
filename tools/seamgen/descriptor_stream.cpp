/*
 * Writes a stream's output to a file descriptor through a fixed 64 KiB buffer that overflow and
 * sync both empty with drain. finish flushes the buffer, syncs the file to its device, closes the
 * descriptor and returns the first error as text. It then marks the buffer closed, so the
 * destructor does not close the descriptor a second time.
 */
#include "descriptor_stream.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace seamgen {

DescriptorStream::Buffer::Buffer(int descriptor) : descriptor_(descriptor) { setp(data_, data_ + size_); }

bool DescriptorStream::Buffer::drain() {
    const char* next = pbase();
    // A short write advances next and writes the rest, and EINTR repeats the same write. Any other
    // failure is kept in error_ and stops this drain and every later one.
    while (error_ == 0 && next < pptr()) {
        const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
        if (written >= 0)
            next += written;
        else if (errno != EINTR)
            error_ = errno;
    }
    // The put area is reset even after a failure, so later output is dropped batch by batch and
    // never overruns data_.
    setp(data_, data_ + size_);
    return error_ == 0;
}

DescriptorStream::Buffer::int_type DescriptorStream::Buffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorStream::Buffer::sync() { return drain() ? 0 : -1; }

DescriptorStream::DescriptorStream(int descriptor) : buffer_(descriptor) { rdbuf(&buffer_); }

DescriptorStream::~DescriptorStream() {
    if (buffer_.descriptor() >= 0) ::close(buffer_.descriptor());
}

bool DescriptorStream::finish(std::string& reason) {
    flush();
    int error = buffer_.error();
    // A write error takes precedence over any fsync or close error, but close is still attempted
    // in every case.
    if (error == 0 && ::fsync(buffer_.descriptor()) != 0) error = errno;
    if (::close(buffer_.descriptor()) != 0 && error == 0) error = errno;
    buffer_.closed();
    if (error == 0) return true;
    reason = std::generic_category().message(error);
    return false;
}

}  // namespace seamgen
