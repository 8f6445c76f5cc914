/*
 * Computes the density and relative permittivity of pure water in closed form from temperature,
 * then combines them at 1.01325 bar into the activity model's Debye-Hueckel A and B.
 */
#include "WaterProperties.hpp"

#include <cmath>

namespace geochem {

double waterDensity(double t)
{
    const double numerator = 999.83952 + 16.945176 * t - 7.9870401e-3 * t * t - 46.170461e-6 * t * t * t +
                             105.56302e-9 * t * t * t * t - 280.54253e-12 * t * t * t * t * t;
    // The ratio is in kg/m3, so dividing by 1000 gives kg/L; at 0 C this is 999.83952 / 1000,
    // about 0.99984.
    return numerator / (1 + 16.879850e-3 * t) / 1000.0;
}

double waterPermittivity(double tempC, double pressureBar)
{
    const double T = tempC + 273.15;
    const double e1000 = 3.4279e2 * std::exp(-5.0866e-3 * T + 9.4690e-7 * T * T);
    const double C = -2.0525 + 3.1159e3 / (T - 1.8289e2);
    const double B = -8.0325e3 + 4.2142e6 / T + 2.1417 * T;
    return e1000 + C * std::log((B + pressureBar) / (B + 1000.0));
}

DebyeHuckel debyeHuckel(double tempC)
{
    const double T = tempC + 273.15;
    const double rootDensity = std::sqrt(waterDensity(tempC));
    const double eT = waterPermittivity(tempC, 1.01325) * T;
    DebyeHuckel dh;
    dh.A = 1.82483e6 * rootDensity / std::pow(eT, 1.5);
    dh.B = 50.2916 * rootDensity / std::sqrt(eT);
    return dh;
}

} // namespace geochem
