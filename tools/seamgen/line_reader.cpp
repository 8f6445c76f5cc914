/*
 * Reads one line at a time straight from the stream's buffer, taking LF, CR or CR LF as a single
 * line end, and stops early on an overlong line so that it never holds more than longest_line
 * bytes.
 */
#include "line_reader.h"

#include <istream>
#include <streambuf>

namespace seamgen {

LineReader::Result LineReader::read(std::string& line) {
    using traits = std::streambuf::traits_type;
    line.clear();
    std::streambuf* buffer = in_.rdbuf();
    traits::int_type c = buffer->sbumpc();
    if (traits::eq_int_type(c, traits::eof())) return Result::end_of_file;
    for (; !traits::eq_int_type(c, traits::eof()); c = buffer->sbumpc()) {
        const char byte = traits::to_char_type(c);
        if (byte == '\n') break;
        if (byte == '\r') {
            if (traits::eq_int_type(buffer->sgetc(), traits::to_int_type('\n'))) buffer->sbumpc();
            break;
        }
        // Checked before the byte is appended, so a line of exactly longest_line bytes is still
        // accepted; the byte that would exceed it has already been consumed.
        if (line.size() == longest_line) return Result::too_long;
        line += byte;
    }
    return Result::line;
}

}  // namespace seamgen
