#include "CNumber.hpp"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace geochem {

namespace {
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}
}

double parseNumber(const char* text, char** end)
{
    return strtod_l(text, end, cLocale());
}

std::string formatNumber(const char* format, double value)
{
    // uselocale changes the calling thread's locale only.
    const locale_t previous = uselocale(cLocale());
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    std::string text;
    if (length >= int(sizeof buffer)) {
        text.resize(std::size_t(length) + 1);
        std::snprintf(&text[0], text.size(), format, value);
        text.pop_back();
    } else if (length > 0) {
        text.assign(buffer, std::size_t(length));
    }
    uselocale(previous);
    return text;
}

} // namespace geochem
