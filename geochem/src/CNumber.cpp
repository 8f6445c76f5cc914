/*
 * Converts between text and double independently of the process locale. Parsing uses strtod_l with
 * a "C" locale built once and cached. Formatting first tries to read the format as one %e, %f or
 * %g with optional width and precision, writes it with std::to_chars, pads it on the left with
 * spaces and appends the trailing text. Any other format, or a result longer than 64 chars, goes
 * through snprintf with the thread switched to the "C" locale for the call. formatNumber is
 * appendNumber into a new string.
 */
#include "CNumber.hpp"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace geochem {

namespace {
locale_t cLocale()
{
    // Created on first use, only once even with concurrent callers, and kept for the life of the
    // process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}
}

double parseNumber(const char* text, char** end)
{
    return strtod_l(text, end, cLocale());
}

namespace {

// A format of one plain conversion, "%[width][.precision](e|f|g)", then literal text.
struct PlainFormat {
    int width = 0;
    int precision = 6;
    std::chars_format style = std::chars_format::general;
    const char* suffix = "";
};

int readCount(const char*& p)
{
    int n = 0;
    // Stops reading once n reaches 1000 and leaves the remaining digits to the caller; '12345'
    // yields 1234 with p on '5', which then fails the conversion-letter check.
    while (*p >= '0' && *p <= '9' && n < 1000)
        n = 10 * n + (*p++ - '0');
    return n;
}

bool plainFormat(const char* format, PlainFormat& f)
{
    const char* p = format;
    // A 0 right after % is the zero-pad flag, which this path does not handle; other flags fail at
    // the letter switch.
    if (*p++ != '%' || *p == '0')
        return false;
    f.width = readCount(p);
    if (*p == '.') {
        ++p;
        f.precision = readCount(p);
    }
    switch (*p++) {
    case 'e': f.style = std::chars_format::scientific; break;
    case 'f': f.style = std::chars_format::fixed; break;
    case 'g': f.style = std::chars_format::general; break;
    default: return false;
    }
    f.suffix = p;
    // Any further % in the suffix, including %%, rejects the format; '%12.4e kg' passes with width
    // 12, precision 4 and suffix ' kg'.
    return std::strchr(p, '%') == nullptr;
}

} // namespace

void appendNumber(std::string& text, const char* format, double value)
{
    // std::to_chars writes as printf does in the "C" locale, without its locale switch and parsing.
    PlainFormat plain;
    if (plainFormat(format, plain)) {
        char digits[64];
        const auto written = std::to_chars(digits, digits + sizeof digits, value, plain.style, plain.precision);
        // to_chars fails when 64 chars are too few, as with %f of 1e300, and the snprintf path
        // takes over.
        if (written.ec == std::errc()) {
            const int length = static_cast<int>(written.ptr - digits);
            text.append(static_cast<std::size_t>(std::max(0, plain.width - length)), ' ');
            text.append(digits, written.ptr);
            text += plain.suffix;
            return;
        }
    }
    // uselocale changes the calling thread's locale only.
    const locale_t previous = uselocale(cLocale());
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    // snprintf returns the full length; if it did not fit, the string grows with room for the
    // terminator, the call is repeated into it and the terminator is dropped. A negative result
    // appends nothing.
    if (length >= int(sizeof buffer)) {
        const std::size_t start = text.size();
        text.resize(start + std::size_t(length) + 1);
        std::snprintf(&text[start], std::size_t(length) + 1, format, value);
        text.pop_back();
    } else if (length > 0) {
        text.append(buffer, std::size_t(length));
    }
    uselocale(previous);
}

std::string formatNumber(const char* format, double value)
{
    std::string text;
    appendNumber(text, format, value);
    return text;
}

} // namespace geochem
