#include "PhreeqcNumber.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Geochem {

std::string phreeqcNumber(double x)
{
    // "%g" as the "C" locale writes it, whatever locale the host has set.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 6);
    return std::string(text, end.ptr);
}

std::string joined(const char* text, double x, const char* after)
{
    return text + phreeqcNumber(x) + after;
}

std::string nodeIndex(int node)
{
    return std::to_string(node);
}

bool copyBounded(const std::string& text, char* buffer, int size)
{
    if (size <= 0)
        return text.empty();
    const size_t length = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length == text.size();
}

} // namespace Geochem
