// Numbers in text as the "C" locale writes and reads them, whatever locale the process has set:
// the decimal point is always '.'.
#pragma once

#include <string>

namespace geochem {

// std::strtod under the "C" locale.
double parseNumber(const char* text, char** end);
// std::snprintf of one double with format (one conversion) under the "C" locale.
std::string formatNumber(const char* format, double value);
// The same, appended to text.
void appendNumber(std::string& text, const char* format, double value);

} // namespace geochem
