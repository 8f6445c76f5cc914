// The lines of the input file, with bounded length and any of the three line ends.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace seamgen {

// Far above any line an exporter writes, and low enough to refuse an endless
// line while it is read.
constexpr std::size_t longest_line = std::size_t{1} << 22;

class LineReader {
public:
    enum class Result { line, end_of_file, too_long };

    explicit LineReader(std::istream& in) : in_(in) {}

    // The next line without its end: LF, CR or CR LF. too_long when it holds
    // more than longest_line characters; then no more than that is read.
    Result read(std::string& line);

private:
    std::istream& in_;
};

}  // namespace seamgen
