/*
 * Writes and reads numbers of PHREEQC text with std::to_chars and std::from_chars, which ignore
 * the locale, at six significant digits.
 */
#include "PhreeqcNumber.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Geochem {

namespace {
// "%g" as the "C" locale writes it, whatever locale the host has set, into text; its end.
char* writeNumber(char (&text)[32], double x)
{
    // General format with precision 6 matches "%g"; 32 characters hold any such number.
    return std::to_chars(text, text + sizeof text, x, std::chars_format::general, 6).ptr;
}
}

std::string phreeqcNumber(double x)
{
    char text[32];
    return std::string(text, writeNumber(text, x));
}

double readBack(double x)
{
    char text[32];
    double value = x;
    // A text that does not parse leaves value at x.
    std::from_chars(text, writeNumber(text, x), value);
    return value;
}

std::string joined(const char* text, double x, const char* after)
{
    char number[32];
    const char* const end = writeNumber(number, x);
    std::string line;
    line.reserve(std::strlen(text) + size_t(end - number) + std::strlen(after));
    line += text;
    line.append(number, size_t(end - number));
    line += after;
    return line;
}

std::string nodeIndex(int node)
{
    return std::to_string(node);
}

bool copyBounded(const std::string& text, char* buffer, int size)
{
    // Nothing can be written, so only an empty text counts as copied.
    if (size <= 0)
        return text.empty();
    // "abc" with size 3 copies "ab" and the zero, and returns false.
    const size_t length = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length == text.size();
}

} // namespace Geochem
