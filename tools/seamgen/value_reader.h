// Line-based values of the input file: keyword searches, skips and reads.
#pragma once

#include "input_error.h"
#include "line_reader.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace seamgen {

// True when the value is a 32-bit integer, a leading plus sign allowed.
bool reads_as_integer(std::string_view value);

// Values are separated by blanks, tabs, commas and line ends (LF, CR or
// CR LF); a line longer than longest_line is refused. A UTF-8
// byte-order mark at the start of the file is passed over. A read takes
// values across as many lines as it needs; end_read drops the rest of its
// last line, so every keyword search, skip and read starts on a new line.
// Every fault is thrown as an InputError located at the current place.
class ValueReader {
public:
    explicit ValueReader(std::istream& in) : lines_(in) {}

    // The first value of the next line that holds one; the rest of that line is dropped.
    std::string keyword();
    void skip_line();
    std::int32_t read_int();
    // A finite real number; one too small for a double reads as 0 or a
    // subnormal, as the C library reads it.
    double read_real();
    void end_read();
    // The first value of the next line that holds one, left to the next
    // keyword search; empty at the end of the file.
    std::string_view peek_value();

    // Names the place that later faults report: a section, or one of its
    // records when record is not 0. The name must outlive the reading.
    void locate(const std::string& section, std::int64_t record = 0) {
        section_ = &section;
        record_ = record;
    }
    // The number of records the current section must hold and the count
    // that asks for them, for the message when a keyword comes too early.
    // Cleared by the next keyword search.
    void expect_records(std::int64_t records, std::string count) {
        records_expected_ = records;
        record_count_ = std::move(count);
    }
    [[noreturn]] void fail(const std::string& what) const;
    // The line being read.
    long line() const { return line_number_; }

private:
    bool next_line();
    std::string_view next_value();
    std::string_view next_number();
    [[noreturn]] void fail_value(std::string_view value, const char* kind) const;

    LineReader lines_;
    std::string line_;
    std::size_t pos_ = 0;
    long line_number_ = 0;
    const std::string* section_ = nullptr;
    std::int64_t record_ = 0;
    std::int64_t records_expected_ = 0;
    std::string record_count_;
    bool peeked_ = false;  // the current line was only peeked at
};

}  // namespace seamgen
