#pragma once

#include <QString>

class UnitConverter;

// A physical unit given by its name, e.g. "m", "mm", "mol/m3", "mol/(m2.s)", "1/s", "l/l".
// A name is a product of factors joined by "." or "*", divided by "/", with parentheses; a
// factor is a prefixed base unit (m, g, s, min, h, d, mol, l) with an optional integer power.
class Unit
{
public:
    Unit() = default;
    explicit Unit(const QString& name);

    const QString& name() const { return _name; }
    bool isValid() const { return _valid; }
    // Factor that turns a value in this unit into SI base units.
    double scale() const { return _scale; }
    bool hasSameDimension(const Unit& other) const;

    // A converter from one unit to another, owned by the caller; null with ok true when the two
    // units have the same scale; null with ok false when they are incompatible.
    static UnitConverter* converter(const Unit& from, const Unit& to, bool* ok);

private:
    enum { Length, Mass, Time, Amount, NumDimensions };
    QString _name;
    bool _valid = false;
    double _scale = 1.0;
    int _exponents[NumDimensions] = {0, 0, 0, 0};

    friend class UnitParser;
};
