#pragma once

#include <clocale>
#include <cstring>
#include <locale>

// Switches the process to a locale that writes and reads numbers with a decimal comma (the C
// and the C++ global locale, as a host may set them from the environment, or the C locale
// alone, as a Qt application does) and back to "C" on exit. The locale must have been generated
// (localedef -i de_DE -f UTF-8 de_DE.UTF-8); active() says whether it could be set.
class DecimalCommaLocale
{
public:
    static constexpr const char* name = "de_DE.UTF-8";

    enum Scope
    {
        CAndCxx,
        COnly
    };

    explicit DecimalCommaLocale(Scope scope = CAndCxx)
    {
        if (!std::setlocale(LC_ALL, name) || std::strcmp(std::localeconv()->decimal_point, ",") != 0)
            return;
        if (scope == CAndCxx)
            std::locale::global(std::locale(name));
        _active = true;
    }
    ~DecimalCommaLocale()
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return _active; }

private:
    bool _active = false;
};

#define SKIP_WITHOUT_DECIMAL_COMMA(locale)                                                                       \
    if (!(locale).active())                                                                                      \
    GTEST_SKIP() << "The locale " << DecimalCommaLocale::name                                                    \
                 << " is not available: generate it with localedef -i de_DE -f UTF-8 de_DE.UTF-8 (package locales)"
