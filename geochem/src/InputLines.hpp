// Logical lines and keywords of PHREEQC-format text.
#pragma once

#include <string>
#include <vector>

namespace geochem {

struct InputLine {
    std::string text;                // trimmed, without comment
    std::vector<std::string> tokens; // whitespace-separated words of text
};

// Consecutive logical lines, as a keyword block's body.
class LineRange {
public:
    LineRange(const InputLine* first, const InputLine* last)
        : first_(first), last_(last)
    {
    }
    const InputLine* begin() const { return first_; }
    const InputLine* end() const { return last_; }
    bool empty() const { return first_ == last_; }

private:
    const InputLine* first_;
    const InputLine* last_;
};

// Splits one physical line into logical lines: "#" starts a comment, ";" separates lines.
std::vector<InputLine> logicalLines(const std::string& physical);
// The logical lines of a whole text, physical line by physical line.
std::vector<InputLine> textLines(const std::string& text);

// The canonical name of a PHREEQC keyword, or "" when token is none ("INCLUDE$" included).
std::string keywordOf(const std::string& token);

} // namespace geochem
