#pragma once

#include <clocale>
#include <locale.h>
#include <locale>

// While alive, numbers are read and written as the C locale does (a decimal point), whatever
// locale the host set: the calling thread's C locale takes the "C" numeric category, and a C++
// global locale other than "C" takes the classic numeric facets (for the whole process; the
// host calls the plug-in from one thread). Their other categories stay. An engine that parses its
// database and inputs and prints its files with the C library or C++ streams runs under it.
namespace Geochem {

class CNumericLocale
{
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t _locale = locale_t(0);
    locale_t _previous = locale_t(0);
    std::locale _previousGlobal;
    bool _globalChanged = false;
};

} // namespace Geochem
