/*
 * Turns formula text into atom counts and a charge, and reaction text into coefficient-and-species
 * terms. parseFormula splits a trailing charge off, then readGroup and readItem recurse through
 * elements, parenthesised groups and ':' hydrate parts, each multiplying what it read by the count
 * after it into a shared atom map. parseEquation splits at the first '=' and reads each side word
 * by word, normalising species names with canonicalSpecies.
 */
#include "Formula.hpp"

#include "CNumber.hpp"
#include "Text.hpp"

#include <cctype>
#include <cstdlib>

namespace geochem {

namespace {

bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool isLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
// The '.' counts as a digit so that fractional counts such as "0.5" start a number.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.'; }

// With no number at pos the count is 1 and pos stays put; otherwise pos moves past the characters
// parseNumber consumed.
double readCount(const std::string& text, std::size_t& pos)
{
    if (pos >= text.size() || !isDigit(text[pos]))
        return 1;
    const char* begin = text.c_str() + pos;
    char* end = nullptr;
    const double value = parseNumber(begin, &end);
    pos += static_cast<std::size_t>(end - begin);
    return value;
}

bool readGroup(const std::string& text, std::size_t& pos, std::map<std::string, double>& atoms);

bool readItem(const std::string& text, std::size_t& pos, std::map<std::string, double>& atoms)
{
    std::map<std::string, double> item;
    // The item's atoms are gathered apart so that its trailing count scales all of them: "(CO3)2"
    // reads C 1 and O 3, then adds C 2 and O 6 to atoms.
    if (text[pos] == '(') {
        ++pos;
        // The inner group stops at ')' without consuming it, so an unclosed '(' makes the item
        // fail.
        if (!readGroup(text, pos, item) || pos >= text.size() || text[pos] != ')')
            return false;
        ++pos;
    } else if (isUpper(text[pos])) {
        // An element is one upper-case letter followed by any lower-case ones, so "Ca" is one
        // element and "CO" is two.
        std::string element(1, text[pos++]);
        while (pos < text.size() && isLower(text[pos]))
            element += text[pos++];
        item[element] = 1;
    } else {
        return false;
    }
    const double count = readCount(text, pos);
    for (const auto& entry : item)
        atoms[entry.first] += entry.second * count;
    return true;
}

bool readGroup(const std::string& text, std::size_t& pos, std::map<std::string, double>& atoms)
{
    while (pos < text.size() && text[pos] != ')') {
        // After ':' a count and everything up to ')' or the end form a hydrate: "CaSO4:2H2O" adds
        // H 4 and O 2.
        if (text[pos] == ':') {
            ++pos;
            const double count = readCount(text, pos);
            std::map<std::string, double> hydrate;
            if (!readGroup(text, pos, hydrate))
                return false;
            for (const auto& entry : hydrate)
                atoms[entry.first] += entry.second * count;
            continue;
        }
        if (!readItem(text, pos, atoms))
            return false;
    }
    return true;
}

// Splits a trailing charge ("+", "--", "-2", "+4") off the formula body.
std::string splitCharge(const std::string& text, double& charge)
{
    charge = 0;
    std::size_t end = text.size();
    std::size_t digits = end;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1])))
        --digits;
    // A sign followed by digits takes the charge from the number: "Fe+3" yields +3 and body "Fe";
    // digits with no sign before them, as in "CaCO3", stay in the body.
    if (digits < end && digits > 0 && (text[digits - 1] == '+' || text[digits - 1] == '-')) {
        const double value = parseNumber(text.c_str() + digits, nullptr);
        charge = text[digits - 1] == '+' ? value : -value;
        return text.substr(0, digits - 1);
    }
    // Otherwise each trailing sign counts one: "SO4--" yields -2 and body "SO4".
    while (end > 0 && (text[end - 1] == '+' || text[end - 1] == '-')) {
        charge += text[end - 1] == '+' ? 1 : -1;
        --end;
    }
    return text.substr(0, end);
}

} // namespace

std::string canonicalSpecies(const std::string& name)
{
    const std::size_t n = name.size();
    // A trailing "1" is dropped only after a lone sign that follows neither a digit nor another
    // sign.
    if (n > 2 && name[n - 1] == '1' && (name[n - 2] == '+' || name[n - 2] == '-') &&
        !isDigit(name[n - 3]) && name[n - 3] != '+' && name[n - 3] != '-')
        return name.substr(0, n - 1);
    return name;
}

bool parseFormula(const std::string& text, Formula& out)
{
    out = Formula();
    // The electron has no atoms, and its lower-case "e" would fail readItem.
    if (text == "e-") {
        out.charge = -1;
        return true;
    }
    const std::string body = splitCharge(text, out.charge);
    std::size_t pos = 0;
    if (body.empty() || !readGroup(body, pos, out.atoms))
        return false;
    // Anything left unread, such as an unmatched ')', makes the parse fail.
    return pos == body.size();
}

namespace {

bool readSide(const std::string& text, std::vector<ReactionTerm>& side)
{
    double coef = 1;
    bool haveCoef = false;
    for (const std::string& word : words(text)) {
        if (word == "+") {
            continue;
        }
        double value = 0;
        // A word that is wholly a number sets the coefficient of the next species.
        if (toNumber(word, value)) {
            coef = value;
            haveCoef = true;
            continue;
        }
        std::size_t pos = 0;
        std::string species = word;
        // A species word starting with a digit, with no separate coefficient before it, splits in
        // two: "2H2O" gives 2 and "H2O".
        if (!haveCoef && isDigit(word[0])) {
            coef = readCount(word, pos);
            species = word.substr(pos);
        }
        side.push_back({coef, canonicalSpecies(species)});
        coef = 1;
        haveCoef = false;
    }
    // A side fails when it is empty or ends on a coefficient with no species after it.
    return !side.empty() && !haveCoef;
}

} // namespace

bool parseEquation(const std::string& text, ReactionEquation& out)
{
    out = ReactionEquation();
    // Only the first '=' splits; any later '=' stays in the right side's text.
    const auto eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    return readSide(text.substr(0, eq), out.lhs) && readSide(text.substr(eq + 1), out.rhs);
}

} // namespace geochem
