// Aqueous speciation and heterogeneous equilibrium by Newton-Raphson on the master species.
//
// Unknowns: u_j = ln a of the primary master species of each element present, ln a(H+),
// ln a(e-), the mass of water W (kg) and the moles dissolved of each equilibrium phase.
// A species s has ln m_s = ln10 (log K_s - log gamma_s) + sum_b nu_sb u_b.
// Initial solutions: element balances at fixed W, with pH fixed or set by alkalinity or charge,
// and pe fixed. Reactions: element balances, charge balance sum z n = cb, electron balance
// sum nu_e n = T_H - 2 T_O - cb - sum_j w_j T_j (w_j = h - 2o - z of the master), oxygen
// balance for W, and SI = target for each phase in contact.
// Activity coefficients: WATEQ Debye-Hueckel where the database gives a and b, Davies for
// other ions, 0.1 mu for neutral species; a(H2O) = 1 - 0.017 sum m.
// Newton steps are damped in log space; a solve that fails from the guess it is given starts
// again from a neutral one (pH 7, master activities from the totals).
#pragma once

#include "Database.hpp"
#include "WaterProperties.hpp"

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace geochem {

// What a solution holds, in moles.
struct Composition {
    std::vector<double> totals; // per database element
    double totalH = 0;
    double totalO = 0;
    double cb = 0; // charge imbalance, eq
};

// Starting values kept with a solution between calculations.
struct Guess {
    std::map<std::string, double> lnMaster; // element -> ln a of its master species
    double lnH = -7 * 2.302585092994046;
    double lnE = -4 * 2.302585092994046;
    double water = 1;
    double mu = 0;
    double aw = 1; // activity of water
};

struct InitialSpec {
    enum class PhRule { Fixed, Alkalinity, Charge };
    std::vector<double> molality; // per database element
    PhRule phRule = PhRule::Fixed;
    double alkalinity = 0; // eq/kgw
    int alkalinityElement = -1; // element whose total the alkalinity defines (pH fixed)
    double pH = 7;
    double pe = 4;
    double water = 1;
};

struct PhaseTarget {
    const Phase* phase = nullptr;
    double si = 0;
    double moles = 0;
    bool dissolveOnly = false;
    bool precipitateOnly = false;
    double delta = 0; // moles dissolved in the solve (negative: precipitated)
};

class Equilibrium {
public:
    explicit Equilibrium(const Database& db);

    bool solveInitial(const InitialSpec& spec, double tempC, Guess& guess);
    // A near guess is the solution of a composition close to this one (the previous stage of a
    // kinetic integration): Newton starts from it without the mass sweeps, and sweeps only when
    // that fails.
    bool solveReaction(const Composition& content, std::vector<PhaseTarget>& phases, double tempC,
                       Guess& guess, bool nearGuess = false);

    // Results of the last successful solve.
    Composition composition() const;
    double pH() const;
    double pe() const;
    double ionicStrength() const { return mu_; }
    double waterActivity() const { return aw_; }
    double waterMass() const { return x_[static_cast<std::size_t>(waterCol())]; }
    double tempC() const { return tempC_; }
    double totalMolality(int element) const;
    // Total of an element ("Ca") or of one valence state ("Fe(3)"); 0 when unknown.
    double totalMolality(const std::string& name) const;
    double molality(const std::string& species) const;   // 0 when absent
    double logActivity(const std::string& species) const; // -999.999 when absent
    double saturationIndex(const Phase& phase) const;     // -999.999 when an element is absent
    double alkalinity() const;                            // eq/kgw

    // Moles of element, H, O and charge added by dissolving one mole of a basis vector.
    void addToComposition(const SparseVector& nu, double moles, Composition& c) const;
    double electronExcess(const Composition& c) const;

private:
    struct ActiveSpecies {
        const Species* species;
        std::vector<std::pair<int, double>> nu; // compact columns
        double logK = 0;
        double logGamma = 0;
        double nuE = 0;
        double m = 0;
    };
    enum class Eq { Mass, Alkalinity, Charge, Electron, Water, Phase };
    struct Equation {
        Eq type;
        int index; // element column or phase number
        bool operator==(const Equation& other) const { return type == other.type && index == other.index; }
    };

    void setup(const std::vector<bool>& present, double tempC);
    // Solves eqs for the unknowns in cols, trying each step limit in turn from the same start.
    bool newton(const std::vector<Equation>& eqs, const std::vector<int>& cols);
    bool iterate(const std::vector<Equation>& eqs, const std::vector<int>& cols, double maxLogStep);
    void speciate();
    void updateActivityModel();
    double speciesWeight(const Equation& eq, const ActiveSpecies& a) const; // coefficient in the equation's sum
    double phaseWeight(const Equation& eq, std::size_t p) const;            // per mole of phase p dissolved
    double target(const Equation& eq) const;                                 // what the sum must reach
    const Element& columnElement(int col) const;
    void cacheWeights(const std::vector<Equation>& eqs);
    void residuals(const std::vector<Equation>& eqs, std::vector<double>& f, std::vector<double>& scale) const;
    void jacobian(const std::vector<Equation>& eqs, const std::vector<int>& cols, std::vector<double>& jac);
    void polishElectron();
    void presolveMasses();
    double phaseOxygen(const Phase& p) const;
    double phaseSaturation(std::size_t p) const; // SI of phase target p, in contact
    std::vector<std::pair<int, double>> compact(const SparseVector& nu, bool& ok) const;
    double logActivityOfColumn(int col) const;
    double columnTotal(int col) const; // molality of an element column's element
    int hCol() const { return nElem_; }
    int eCol() const { return nElem_ + 1; }
    int waterCol() const { return nElem_ + 2; }
    int phaseCol(int p) const { return nElem_ + 3 + p; }
    double phaseDelta(std::size_t p) const;
    Composition computeComposition() const;
    void guessContacts();
    bool reviseActivePhases();
    void startFrom(const Guess& start);
    void keepGuess(Guess& guess) const;
    bool equilibrateFrom(const Guess& start, bool sweeps);

    const Database& db_;
    double waterMolarMass_ = 0.018016; // kg/mol
    double tempC_ = 25;
    DebyeHuckel dh_;
    bool tablesReady_ = false;
    std::vector<bool> tablesPresent_; // the elements the tables below were built for
    std::vector<int> elemOfCol_; // compact column -> database element
    std::vector<int> colOfBasis_;
    int nElem_ = 0;
    std::vector<ActiveSpecies> species_;
    std::vector<double> weights_; // speciesWeight of each equation (row) and species (column)
    std::vector<Equation> weightEqs_; // the equations weights_ holds
    std::vector<double> x_; // unknowns, ln activities, W and phase deltas
    double mu_ = 0;
    double gammaMu_ = std::numeric_limits<double>::quiet_NaN(); // the ionic strength of the logGamma values
    double aw_ = 1;
    bool initialMode_ = false;
    InitialSpec spec_;
    Composition content_;
    Composition result_;
    double electronTotal_ = 0;
    std::vector<PhaseTarget>* phases_ = nullptr;
    std::vector<std::vector<std::pair<int, double>>> phaseNu_;
    std::vector<double> phaseLogK_;   // log K of each phase target at the solve's temperature
    std::vector<double> phaseOxygen_; // O per mole of each phase target dissolved
    std::vector<std::pair<double, double>> electronTerms_; // scratch of polishElectron
    std::vector<int> phaseState_; // 0 active, 1 fixed at delta = moles, 2 fixed at delta = 0
    // Scratch of the Newton iterations.
    std::vector<double> residual_, tolerance_, jacobian_, step_;
    std::vector<int> columnPosition_; // unknown -> Jacobian column, -1 when not solved for
};

} // namespace geochem
