// Chemical formulas ("CaMg(CO3)2", "Fe(OH)2+", "e-") and reaction equations.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace geochem {

struct Formula {
    std::map<std::string, double> atoms;
    double charge = 0;
};

// Parses a species or mineral formula with an optional trailing charge ("+", "-2", "+4").
bool parseFormula(const std::string& text, Formula& out);

// The usual spelling of a species name: a charge of one written as "+" or "-" ("Cu+1" is "Cu+").
std::string canonicalSpecies(const std::string& name);

struct ReactionTerm {
    double coef = 1;
    std::string species;
};

// "lhs = rhs": the terms of each side, with their coefficients.
struct ReactionEquation {
    std::vector<ReactionTerm> lhs;
    std::vector<ReactionTerm> rhs;
};

bool parseEquation(const std::string& text, ReactionEquation& out);

} // namespace geochem
