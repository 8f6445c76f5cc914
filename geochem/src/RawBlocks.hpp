// The engine's dump: SOLUTION_RAW, EQUILIBRIUM_PHASES_RAW and KINETICS_RAW blocks that read back
// to the same state (numbers written with 17 significant digits).
#pragma once

#include "InputLines.hpp"
#include "State.hpp"

#include <string>
#include <vector>

namespace geochem {

// Each writer appends its block to out.
void writeSolutionRaw(std::string& out, int number, const Solution& solution, const Database& db);
void writeAssemblageRaw(std::string& out, int number, const Assemblage& assemblage);
void writeKineticsRaw(std::string& out, int number, const KineticSet& kinetics);

// What reading back an entity's block gives, without the text: false when a number of the entity
// is not finite, whose block reads back otherwise.
bool solutionReadBack(const Solution& solution, const Database& db, Solution& out);
bool assemblageReadBack(const Assemblage& assemblage, Assemblage& out);
bool kineticsReadBack(const KineticSet& kinetics, KineticSet& out);

// Each reader fills a fresh entity from the block's lines; false with a message in error.
bool readSolutionRaw(LineRange body, const Database& db, Solution& out, std::string& error);
bool readAssemblageRaw(LineRange body, Assemblage& out, std::string& error);
bool readKineticsRaw(LineRange body, KineticSet& out, std::string& error);

} // namespace geochem
