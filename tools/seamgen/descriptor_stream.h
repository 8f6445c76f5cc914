// An output stream over a file descriptor that it owns.
#pragma once

#include "output_stream.h"

#include <streambuf>

namespace seamgen {

class DescriptorStream : public OutputStream {
public:
    explicit DescriptorStream(int descriptor);
    // Closes the file when finish did not.
    ~DescriptorStream() override;
    DescriptorStream(const DescriptorStream&) = delete;
    DescriptorStream& operator=(const DescriptorStream&) = delete;

    bool finish(std::string& reason) override;

private:
    // Buffers writes; the first write the system refuses ends all writing and keeps its errno.
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int descriptor);
        int descriptor() const { return descriptor_; }
        int error() const { return error_; }
        void closed() { descriptor_ = -1; }

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool drain();

        static constexpr std::size_t size_ = 1 << 16;
        char data_[size_];
        int descriptor_;
        int error_ = 0;
    };

    Buffer buffer_;
};

}  // namespace seamgen
