#include "PhreeqcNumber.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Geochem {

std::string phreeqcNumber(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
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
