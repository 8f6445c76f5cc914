// Temperature function of an equilibrium constant:
// log10 K(T) = a0 + a1 T + a2 / T + a3 log10(T) + a4 / T^2 + a5 T^2   (T in kelvin).
#pragma once

#include <array>

namespace geochem {

struct LogK {
    std::array<double, 6> a{};

    // Van 't Hoff form from log K at 25 C and the reaction enthalpy in J/mol.
    static LogK vantHoff(double logK25, double deltaH);
    double at(double kelvin) const;
    LogK& add(const LogK& other, double factor);
};

} // namespace geochem
