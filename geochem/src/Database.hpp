// Thermodynamic data: master species, aqueous species and phases, each reaction rewritten
// in the basis of the primary master species plus H+, e- and H2O.
#pragma once

#include "Formula.hpp"
#include "InputLines.hpp"
#include "LogK.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace geochem {

using SparseVector = std::vector<std::pair<int, double>>; // (basis index, coefficient)

struct Element {
    std::string name;          // "Ca", "C"
    std::string master;        // primary master species, "Ca+2", "CO3-2"
    double alkalinity = 0;     // of the master species
    double formulaWeight = 0;  // g/mol of the concentration formula (e.g. HCO3 for C)
    double redoxWeight = 0;    // h - 2 o - z of the master species
    double masterAtoms = 1;    // atoms of the element in its master species
    double masterHydrogen = 0;
    double masterOxygen = 0;
    double masterCharge = 0;
};

enum class GammaKind { Wateq, Davies, Neutral };

struct Species {
    std::string name;
    double charge = 0;
    double hydrogen = 0;
    double oxygen = 0;
    double alkalinity = 0;
    SparseVector nu; // log a = logK + sum nu log a(basis)
    LogK logK;
    GammaKind gamma = GammaKind::Neutral;
    double ionSize = 0; // WATEQ a (angstrom)
    double extraB = 0;  // WATEQ b
};

struct Phase {
    std::string name;
    Formula formula;
    SparseVector nu; // dissolution of one mole in the basis; SI = sum nu log a - logK
    LogK logK;
};

// A valence state of an element with its own master species ("Fe(3)": Fe+3).
struct RedoxState {
    int element = -1;
    double valence = 0;
    double electronsPerAtom = 0; // nu(e-) per atom of the element in the master species
};

struct RateText {
    std::string name;
    std::vector<std::string> lines;
};

class Database {
public:
    // Reads database text; blocks other than the master species, species, phases and rates are
    // skipped. Returns false with messages in errors.
    bool load(const std::vector<InputLine>& lines, std::vector<std::string>& errors);

    int basisSize() const { return static_cast<int>(elements_.size()) + 3; }
    int hydrogenIon() const { return static_cast<int>(elements_.size()); }
    int electron() const { return hydrogenIon() + 1; }
    int water() const { return hydrogenIon() + 2; }

    const std::vector<Element>& elements() const { return elements_; }
    const std::vector<Species>& species() const { return species_; }
    const std::vector<RateText>& rates() const { return rates_; }
    int elementIndex(const std::string& name) const; // case-sensitive element name; -1 when absent
    // The valence state named like "Fe(3)" or "Fe(+3)"; null when the database has none.
    const RedoxState* redoxState(const std::string& name) const;
    const Phase* phase(const std::string& name) const; // case-insensitive
    double formulaWeight(const std::string& formula) const;
    // g/eq of alkalinity given without "as" (the Alkalinity master's formula).
    double alkalinityWeight() const { return alkalinityWeight_; }
    double waterMolarMass() const; // kg/mol
    // Basis vector of a neutral formula dissolving into solution (elements as primary masters).
    bool formulaBasis(const Formula& formula, SparseVector& nu) const;

private:
    struct MasterDef {
        std::string element, species, gfwFormula;
        double alkalinity = 0, gfw = 0;
    };
    struct SpeciesDef {
        ReactionEquation eq;
        LogK logK;
        bool hasGamma = false;
        double a = 0, b = 0;
    };
    struct PhaseDef {
        std::string name;
        ReactionEquation eq;
        LogK logK;
    };
    struct Resolved {
        std::vector<double> nu;
        LogK logK;
    };

    bool readMasters(const InputLine& line, std::vector<std::string>& errors);
    bool compile(std::vector<std::string>& errors);
    bool resolve(const std::string& name, Resolved& out, int depth, std::vector<std::string>& errors);
    SparseVector sparse(const std::vector<double>& dense) const;
    double speciesAlkalinity(const std::string& name, int depth) const;

    std::vector<MasterDef> masterDefs_;
    std::map<std::string, SpeciesDef> speciesDefs_; // by defined species
    std::vector<std::string> speciesOrder_;
    std::vector<PhaseDef> phaseDefs_;

    std::vector<Element> elements_;
    std::map<std::string, int> basisIndex_; // basis species name -> index
    std::map<std::string, Resolved> resolved_;
    std::vector<Species> species_;
    std::vector<Phase> phases_;
    std::map<std::string, int> phaseIndex_; // lower-case name
    std::vector<RateText> rates_;
    std::vector<RedoxState> redoxStates_;
    std::map<std::string, double> elementWeights_;
    double alkalinityWeight_ = 50.04;
};

} // namespace geochem
