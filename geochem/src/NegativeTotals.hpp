// Element totals below zero at the start of a reaction (a solution modified with a negative
// total): each equilibrium phase that holds the element and may dissolve gives up what brings it
// just above zero, as far as its amount reaches. A total still below zero stops the calculation.
#pragma once

#include "State.hpp"

#include <string>

namespace geochem {

struct NegativeTotal {
    std::string element; // the first by name
    double moles = 0;    // what the phases left of it
};

// Totals within MinimumTotal of zero become zero. False, with the element, when the phases cannot
// cover a total below zero; the solution and the phases are then as the phases left them.
bool coverNegativeTotals(const Database& db, Solution& solution, Assemblage* assemblage, NegativeTotal& left);

} // namespace geochem
