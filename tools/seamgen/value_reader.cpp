/*
 * Turns the input into values: ValueReader pulls lines from the LineReader into line_, and pos_
 * walks along each line past separators. Each keyword search, skip and read ends with end_read,
 * which moves pos_ to the end of the line unless the line was only peeked at. Numbers are parsed
 * with from_chars over the whole value, and a real beyond the range of a double is read again with
 * strtod_l. Faults go through fail, which throws an InputError naming the section, the record and
 * the line.
 */
#include "value_reader.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace seamgen {

namespace {
constexpr std::size_t shown_value_length = 24;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool separator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A value as the messages show it: cut short, unprintable bytes as '?'.
std::string shown(std::string_view value) {
    std::string text(value.substr(0, shown_value_length));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    if (value.size() > shown_value_length) text += "...";
    return text;
}

// A number beyond the range of a double, read by the C library in the "C"
// locale: 0 or a subnormal when it is too small, infinite when too large.
double read_out_of_range(std::string_view digits) {
    // The locale is made once, on the first call, and kept for the rest of the process.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string text(digits);
    return strtod_l(text.c_str(), nullptr, c_locale);
}

// from_chars takes no plus sign.
std::string_view without_plus(std::string_view value) {
    // "+12" becomes "12", but "+-3" and a lone "+" are kept as they are, so from_chars still
    // refuses them.
    return value.size() > 1 && value[0] == '+' && value[1] != '-' ? value.substr(1) : value;
}

std::from_chars_result parse_integer(std::string_view value, std::int32_t& number) {
    const std::string_view digits = without_plus(value);
    std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars accepts a leading part, reading "12abc" as 12, so this check makes the whole
    // value count.
    if (result.ec == std::errc() && result.ptr != digits.data() + digits.size()) result.ec = std::errc::invalid_argument;
    return result;
}
}  // namespace

bool reads_as_integer(std::string_view value) {
    std::int32_t number = 0;
    return parse_integer(value, number).ec == std::errc();
}

void ValueReader::fail(const std::string& what) const {
    std::string where = section_ != nullptr ? *section_ : std::string();
    if (record_ != 0) where += " record " + std::to_string(record_);
    throw InputError{where, line_number_, what};
}

void ValueReader::fail_value(std::string_view value, const char* kind) const {
    fail("value \"" + shown(value) + "\" is not " + kind);
}

bool ValueReader::next_line() {
    const LineReader::Result result = lines_.read(line_);
    if (result == LineReader::Result::end_of_file) return false;
    pos_ = 0;
    // The line is counted before the too-long fault so that the message names that line.
    ++line_number_;
    if (result == LineReader::Result::too_long)
        fail("the line is longer than " + std::to_string(longest_line) + " characters");
    if (line_number_ == 1 && line_.compare(0, byte_order_mark.size(), byte_order_mark) == 0)
        line_.erase(0, byte_order_mark.size());
    return true;
}

std::string_view ValueReader::next_value() {
    for (;;) {
        while (pos_ < line_.size() && separator(line_[pos_])) ++pos_;
        if (pos_ < line_.size()) break;
        // Empty lines and lines of separators only are passed over, and reaching the end of the
        // file inside a read is a fault.
        if (!next_line()) fail("end of file");
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !separator(line_[pos_])) ++pos_;
    return std::string_view(line_).substr(start, pos_ - start);
}

std::string ValueReader::keyword() {
    // The first end_read drops the rest of the current line, or keeps a peeked one; the second
    // drops whatever follows the keyword.
    expect_records(0, {});
    end_read();
    const std::string value(next_value());
    end_read();
    return value;
}

void ValueReader::skip_line() {
    end_read();
    // Unlike next_value, this takes one new line whether or not it holds any values.
    if (!next_line()) fail("end of file");
    end_read();
}

std::string_view ValueReader::next_number() {
    const std::string_view value = next_value();
    // A value starting with '%' while records are still expected is a keyword that came early.
    // record_ is the record being read, so record_ - 1 is the last one read whole.
    if (records_expected_ > 0 && value.front() == '%')
        fail("the " + record_count_ + " asks for " + std::to_string(records_expected_) + " records, but \"" +
             shown(value) + "\" follows record " + std::to_string(record_ - 1));
    return value;
}

std::string_view ValueReader::peek_value() {
    end_read();
    for (;;) {
        while (pos_ < line_.size() && separator(line_[pos_])) ++pos_;
        if (pos_ < line_.size()) break;
        if (!next_line()) return {};
    }
    peeked_ = true;
    std::size_t end = pos_;
    while (end < line_.size() && !separator(line_[end])) ++end;
    return std::string_view(line_).substr(pos_, end - pos_);
}

std::int32_t ValueReader::read_int() {
    const std::string_view value = next_number();
    std::int32_t number = 0;
    const std::from_chars_result result = parse_integer(value, number);
    if (result.ec == std::errc()) return number;
    // Only a value made wholly of digits that is too large gets the range message. "3000000000"
    // names 2147483647, while "3000000000x" is simply not an integer.
    if (result.ec != std::errc::result_out_of_range || result.ptr != value.data() + value.size())
        fail_value(value, "an integer");
    using limits = std::numeric_limits<std::int32_t>;
    fail("value \"" + shown(value) + "\" is out of range: the " +
         (value.front() == '-' ? "smallest integer is " + std::to_string(limits::min())
                               : "largest integer is " + std::to_string(limits::max())));
}

double ValueReader::read_real() {
    const std::string_view value = next_number();
    const std::string_view digits = without_plus(value);
    double number = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars leaves number unchanged when the value is out of range, so it is read again.
    // 1e-400 becomes 0 and passes; 1e400 becomes infinite and is refused below, as are inf and
    // nan.
    if (result.ec == std::errc::result_out_of_range) number = read_out_of_range(digits);
    if (result.ptr != digits.data() + digits.size() || result.ec == std::errc::invalid_argument ||
        !std::isfinite(number))
        fail_value(value, "a finite number");
    return number;
}

void ValueReader::end_read() {
    // A peek spares only the next end_read, which leaves pos_ at the peeked value for the
    // following keyword search.
    if (peeked_) {
        peeked_ = false;
        return;
    }
    pos_ = line_.size();
}

}  // namespace seamgen
