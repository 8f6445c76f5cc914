/*
 * Text helpers for input lines: ASCII-only case folding that ignores the locale, trimming and
 * splitting on blanks, and whole-token number parsing. They also cover matching abbreviated
 * options, true/false switches, integer lists with ranges, and number formatting that reads back
 * exactly.
 */
#include "Text.hpp"

#include "CNumber.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace geochem {

namespace {
// tolower of the "C" locale, without its call.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = lowerAscii(c);
    return text;
}

std::string trim(const std::string& text)
{
    // trim strips only space, tab, CR and LF, while words also splits on vertical tab and form
    // feed; an all-blank text trims to empty.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    const char* const blanks = " \t\r\n\v\f";
    std::size_t start = text.find_first_not_of(blanks);
    while (start != std::string::npos) {
        const std::size_t end = text.find_first_of(blanks, start);
        result.push_back(text.substr(start, end - start));
        // end is npos when the last word runs to the end of the text, which stops the loop; "a  b"
        // gives "a" and "b" with no empty words.
        start = end == std::string::npos ? end : text.find_first_not_of(blanks, end);
    }
    return result;
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool toNumber(const std::string& token, double& value)
{
    // The empty token is never a number.
    if (token.empty())
        return false;
    // from_chars reads a plain decimal number as strtod does under "C"; other forms (a '+' sign,
    // hexadecimal, out of range) are left to strtod.
    const char* const last = token.data() + token.size();
    double read = 0;
    const auto result = std::from_chars(token.data(), last, read);
    if (result.ec == std::errc() && result.ptr == last) {
        value = read;
        return true;
    }
    char* end = nullptr;
    value = parseNumber(token.c_str(), &end);
    // Succeeds only when the fallback parser consumed every character, so "1.5x" fails.
    return end && *end == '\0';
}

bool isOptionToken(const std::string& token)
{
    double ignored = 0;
    // A lone "-" and negative numbers such as "-5" or "-1e3" are not options.
    return token.size() > 1 && token[0] == '-' && !toNumber(token, ignored);
}

int matchOption(const std::string& token, const std::vector<const char*>& names)
{
    // Name characters are compared with the lowercased token, so only lower-case names can match.
    // With names {"temp", "tolerance"}, "-te" reaches k = 2 = length at "temp" and gives 0. A
    // token longer than a name never matches it.
    const std::size_t from = !token.empty() && token[0] == '-' ? 1 : 0;
    const std::size_t length = token.size() - from;
    // An empty token or a lone "-" matches nothing instead of every name.
    if (length == 0)
        return -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char* name = names[i];
        std::size_t k = 0;
        while (k < length && name[k] != '\0' &&
               name[k] == lowerAscii(token[from + k]))
            ++k;
        if (k == length)
            return static_cast<int>(i);
    }
    return -1;
}

bool toSwitch(const std::vector<std::string>& tokens, std::size_t index, bool& value)
{
    // Any word other than the six listed leaves value unchanged and returns false.
    if (index >= tokens.size()) {
        value = true;
        return true;
    }
    const std::string word = lower(tokens[index]);
    if (word == "true" || word == "t" || word == "1") {
        value = true;
        return true;
    }
    if (word == "false" || word == "f" || word == "0") {
        value = false;
        return true;
    }
    return false;
}

std::vector<int> toIndexList(const std::vector<std::string>& tokens, std::size_t from)
{
    std::vector<int> result;
    readIndexList(tokens, from, result);
    return result;
}

bool readIndexList(const std::vector<std::string>& tokens, std::size_t from, std::vector<int>& result)
{
    for (std::size_t i = from; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // The search for '-' starts at 1 so that a leading minus belongs to the number: "-2" is
        // one integer, and "3-5" adds 3, 4 and 5.
        const auto dash = token.find('-', 1);
        char* end = nullptr;
        const long first = std::strtol(token.c_str(), &end, 10);
        // A word that does not start with an integer stops the list; the numbers read before it
        // stay in result.
        if (end == token.c_str())
            return false;
        long last = first;
        if (dash != std::string::npos)
            last = std::strtol(token.c_str() + dash + 1, nullptr, 10);
        // A range whose end is below its start, such as "5-3", adds nothing.
        for (long n = first; n <= last; ++n)
            result.push_back(static_cast<int>(n));
    }
    return true;
}

namespace {
const char* const exactForm = "%.17g";
}

std::string exactNumber(double value)
{
    return formatNumber(exactForm, value);
}

void appendExactNumber(std::string& text, double value)
{
    appendNumber(text, exactForm, value);
}

} // namespace geochem
