// Logical lines of PHREEQC-format text parsed into storage kept from one text to the next: a
// line and its words are written over in place, without new memory once the pool has grown.
#pragma once

#include "InputLines.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace geochem {

class LinePool {
public:
    // The lines of text, physical line by physical line, in place of those held.
    void assign(const std::string& text);
    // The lines of text in place of line at.
    void splice(std::size_t at, const std::string& text);

    std::size_t size() const { return count_; }
    const InputLine& operator[](std::size_t i) const { return lines_[i]; }
    // Lines [first, last).
    LineRange range(std::size_t first, std::size_t last) const
    {
        return LineRange(lines_.data() + first, lines_.data() + last);
    }
    // The lines held, leaving the pool empty.
    std::vector<InputLine> take();

private:
    void parse(const std::string& text);
    void addLogicalLines(const char* begin, const char* end);
    void addLine(const char* begin, const char* end);

    std::vector<InputLine> lines_; // [0, count_) in use, the rest kept for their memory
    std::size_t count_ = 0;
};

} // namespace geochem
