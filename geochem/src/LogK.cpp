/*
 * Builds, evaluates and linearly combines the six-coefficient log K temperature function, so a
 * reaction's function can be summed from other reactions' functions with stoichiometric factors.
 */
#include "LogK.hpp"

#include <cmath>

namespace geochem {

namespace {
constexpr double gasConstant = 8.314462618; // J/(mol K), CODATA 2018
constexpr double referenceKelvin = 298.15;
} // namespace

LogK LogK::vantHoff(double logK25, double deltaH)
{
    // log K(T) = logK25 - ΔH/(R ln10) (1/T - 1/298.15); a0 takes the constant part and a2 the 1/T
    // part. With ΔH = 0, a0 = logK25 and a2 = 0.
    const double slope = deltaH / (gasConstant * std::log(10.0));
    LogK k;
    k.a[0] = logK25 + slope / referenceKelvin;
    k.a[2] = -slope;
    return k;
}

double LogK::at(double kelvin) const
{
    return a[0] + a[1] * kelvin + a[2] / kelvin + a[3] * std::log10(kelvin) + a[4] / (kelvin * kelvin) +
           a[5] * kelvin * kelvin;
}

LogK& LogK::add(const LogK& other, double factor)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += factor * other.a[i];
    return *this;
}

} // namespace geochem
