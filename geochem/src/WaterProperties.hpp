// Properties of pure water at 1 atm used by the activity model.
#pragma once

namespace geochem {

struct DebyeHuckel {
    double A = 0; // kg^0.5 mol^-0.5
    double B = 0; // kg^0.5 mol^-0.5 angstrom^-1
};

// Density of liquid water in kg/L (Kell 1975, J. Chem. Eng. Data 20, 97), 0-150 C.
double waterDensity(double tempC);
// Relative permittivity of water (Bradley and Pitzer 1979, J. Phys. Chem. 83, 1599).
double waterPermittivity(double tempC, double pressureBar);
// Debye-Hueckel A and B from the permittivity and density of water.
DebyeHuckel debyeHuckel(double tempC);

} // namespace geochem
