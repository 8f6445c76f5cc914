/*
 * Forces C numeric formatting while alive: the constructor swaps the numeric part of the global
 * C++ locale and of the thread's C locale, and the destructor restores both.
 */
#include "CNumericLocale.h"

namespace Geochem {

CNumericLocale::CNumericLocale()
{
    if (_previousGlobal.name() != "C") {
        std::locale::global(std::locale(_previousGlobal, std::locale::classic(), std::locale::numeric));
        _globalChanged = true;
    }
    const locale_t current = duplocale(uselocale(locale_t(0)));
    if (current == locale_t(0))
        return;
    // On success newlocale takes over current, so only the failure path frees it.
    _locale = newlocale(LC_NUMERIC_MASK, "C", current);
    if (_locale == locale_t(0)) {
        freelocale(current);
        return;
    }
    _previous = uselocale(_locale);
}

CNumericLocale::~CNumericLocale()
{
    if (_locale != locale_t(0)) {
        uselocale(_previous);
        freelocale(_locale);
    }
    if (_globalChanged)
        std::locale::global(_previousGlobal);
}

} // namespace Geochem
