/*
 * Parses a unit name, by recursive descent over the trimmed text, into a scale to SI base units
 * and four dimension exponents. A UnitConverter is built from the ratio of two scales only when
 * their exponents match. An empty name parses as a valid dimensionless unit with scale 1.
 */
#include "Unit.h"

#include "UnitConverter.h"

#include <cmath>

namespace {
struct BaseUnit
{
    const char* symbol;
    double scale;
    int exponents[4];  // length, mass, time, amount
};

// Base symbols are tried before prefixes, so "m" and "d" are metres and days, while "mm" and "dm"
// fall through to a prefix.
const BaseUnit baseUnits[] = {
    {"m", 1.0, {1, 0, 0, 0}},     {"g", 1e-3, {0, 1, 0, 0}},    {"s", 1.0, {0, 0, 1, 0}},
    {"min", 60.0, {0, 0, 1, 0}},  {"h", 3600.0, {0, 0, 1, 0}},  {"d", 86400.0, {0, 0, 1, 0}},
    {"mol", 1.0, {0, 0, 0, 1}},   {"l", 1e-3, {3, 0, 0, 0}},    {"L", 1e-3, {3, 0, 0, 0}},
};

struct Prefix
{
    const char* symbol;
    double scale;
};

const Prefix prefixes[] = {{"k", 1e3}, {"c", 1e-2}, {"m", 1e-3}, {"u", 1e-6}, {"d", 1e-1}};
}

// Recursive-descent reader of unit names.
class UnitParser
{
public:
    explicit UnitParser(const QString& text) : _text(text.trimmed()) {}

    bool parse(Unit& unit)
    {
        if (_text.isEmpty())
            return true;
        if (!expression(unit))
            return false;
        // Text left unread, such as an inner space, makes the name invalid.
        return _pos == _text.size();
    }

private:
    bool expression(Unit& unit)
    {
        if (!factor(unit, 1))
            return false;
        while (_pos < _text.size()) {
            const QChar op = _text[_pos];
            if (op != '.' && op != '*' && op != '/')
                break;
            ++_pos;
            // A "/" applies to the next factor only: "mol/m2.s" divides by m2 but multiplies by s.
            if (!factor(unit, op == '/' ? -1 : 1))
                return false;
        }
        return true;
    }

    bool factor(Unit& unit, int sign)
    {
        if (_pos < _text.size() && _text[_pos] == '(') {
            ++_pos;
            Unit inner;
            if (!expression(inner) || _pos >= _text.size() || _text[_pos] != ')')
                return false;
            ++_pos;
            // For "mol/(m2.s)" the group parses to exponents {2,0,1,0} with scale 1, then is
            // applied with sign -1.
            combine(unit, std::pow(inner.scale(), sign), inner._exponents, sign);
            return true;
        }
        int start = _pos;
        while (_pos < _text.size() && _text[_pos].isLetter())
            ++_pos;
        const QString symbol = _text.mid(start, _pos - start);
        start = _pos;
        // A minus is accepted only as the first character of the power, so "s-1" gives time
        // exponent -1.
        while (_pos < _text.size() && (_text[_pos].isDigit() || (_pos == start && _text[_pos] == '-')))
            ++_pos;
        const QString digits = _text.mid(start, _pos - start);
        if (symbol.isEmpty())
            return digits == "1";
        const int power = digits.isEmpty() ? 1 : digits.toInt();
        return prefixed(unit, symbol, sign * power);
    }

    static bool prefixed(Unit& unit, const QString& symbol, int power)
    {
        for (const BaseUnit& base : baseUnits)
            if (symbol == base.symbol)
                return combine(unit, std::pow(base.scale, power), base.exponents, power), true;
        // For "cm3" the symbol is "cm" with power 3; no base matches, prefix "c" leaves "m", so
        // the scale is (1e-2)^3 = 1e-6 and the length exponent is 3.
        for (const Prefix& prefix : prefixes) {
            if (!symbol.startsWith(prefix.symbol))
                continue;
            const QString rest = symbol.mid(int(qstrlen(prefix.symbol)));
            for (const BaseUnit& base : baseUnits)
                if (rest == base.symbol) {
                    combine(unit, std::pow(prefix.scale * base.scale, power), base.exponents, power);
                    return true;
                }
        }
        return false;
    }

    // Multiplies the unit by a factor whose scale is already raised to the power.
    static void combine(Unit& unit, double scale, const int* exponents, int power)
    {
        unit._scale *= scale;
        for (int i = 0; i < Unit::NumDimensions; ++i)
            unit._exponents[i] += exponents[i] * power;
    }

    const QString _text;
    int _pos = 0;
};

Unit::Unit(const QString& name) : _name(name)
{
    // A failed parse keeps whatever was combined so far but marks the unit invalid.
    _valid = UnitParser(name).parse(*this);
}

bool Unit::hasSameDimension(const Unit& other) const
{
    for (int i = 0; i < NumDimensions; ++i)
        if (_exponents[i] != other._exponents[i])
            return false;
    return true;
}

UnitConverter* Unit::converter(const Unit& from, const Unit& to, bool* ok)
{
    const bool compatible = from.isValid() && to.isValid() && from.hasSameDimension(to);
    if (ok)
        *ok = compatible;
    if (!compatible)
        return nullptr;
    // From "mm" to "m" the factor is 1e-3 / 1 = 1e-3; equal scales give no converter, but ok stays
    // true.
    const double factor = from.scale() / to.scale();
    return factor == 1.0 ? nullptr : new UnitConverter(factor);
}
