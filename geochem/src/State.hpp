// The engine's numbered entities and definitions, kept between runs.
#pragma once

#include "Equilibrium.hpp"
#include "RateProgram.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace geochem {

// SOLUTION as written in the input, before its initial calculation.
struct SolutionInput {
    struct Entry {
        std::string element;
        double value = 0;
        std::string as; // formula of the concentration, "" for the default
    };
    double tempC = 25;
    double pH = 7;
    bool pHCharge = false;
    double pe = 4;
    double density = 1;
    double water = 1;
    std::string units = "mmol/kgw";
    std::vector<Entry> entries;
    bool hasAlkalinity = false;
    double alkalinity = 0;
    std::string alkalinityAs;
};

struct Solution {
    double tempC = 25;
    Composition content;
    double water = 1;
    double pH = 7;
    double pe = 4;
    double mu = 0;
    double ah2o = 1;
    Guess guess;
};

struct PhaseComponent {
    std::string name;
    double si = 0;
    double moles = 10;
    bool dissolveOnly = false;
    bool precipitateOnly = false;
    double change = 0; // moles gained in the last reaction
};

struct Assemblage {
    std::vector<PhaseComponent> components;
    PhaseComponent* find(const std::string& name);
};

struct KineticComponent {
    std::string name;
    std::vector<std::pair<std::string, double>> formula; // empty: the phase of the same name
    double m = 0;
    double m0 = 0;
    bool m0Set = false;
    double tol = 1e-8;
    double reacted = 0; // moles taken into solution in the last step
};

struct KineticSet {
    std::vector<KineticComponent> components;
    std::vector<double> steps;
    KineticComponent* find(const std::string& name);
};

struct RateEntry {
    std::string name;
    std::vector<std::string> lines;
    std::shared_ptr<RateProgram> compiled; // built on first use
};

struct SelectedOutputDef {
    bool defined = false;
    std::string file;
    bool sim = true, state = true, soln = true, dist = true, time = true, step = true;
    bool pH = true, pe = true, temp = false, alk = false, mu = false, water = false;
    std::vector<std::string> totals, molalities, activities, phases, saturationIndices, kinetics;
};

struct EngineState {
    std::map<int, Solution> solutions;
    std::map<int, Assemblage> assemblages;
    std::map<int, KineticSet> kinetics;
    std::map<std::string, RateEntry> rates; // by lower-case name
    SelectedOutputDef selected;
    bool incremental = false;
    int simulation = 0;
};

} // namespace geochem
