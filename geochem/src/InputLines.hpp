// Logical lines and keywords of PHREEQC-format text.
#pragma once

#include <string>
#include <vector>

namespace geochem {

struct InputLine {
    std::string text;                // trimmed, without comment
    std::vector<std::string> tokens; // whitespace-separated words of text
};

// Splits one physical line into logical lines: "#" starts a comment, ";" separates lines.
std::vector<InputLine> logicalLines(const std::string& physical);
// The logical lines of a whole text, physical line by physical line.
std::vector<InputLine> textLines(const std::string& text);

// The canonical name of a PHREEQC keyword, or "" when token is none ("INCLUDE$" included).
std::string keywordOf(const std::string& token);

} // namespace geochem
