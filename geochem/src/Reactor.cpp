/*
 * Takes one cell's solution, equilibrium phases and kinetic reactants through a time step. react
 * builds a phase target per component, and prepareKinetics gives each reactant a stoichiometry
 * vector and a compiled rate program. integrate then advances the reacted amounts y with adaptive
 * Cash-Karp steps, and each stage re-solves equilibrium at trial amounts before running the rate
 * programs. A final solve at the accepted y is copied back into the solution, phases and
 * reactants. One Guess is threaded through every solve, and guessNear_ records that it already
 * came from a stage of this reaction.
 */
#include "Reactor.hpp"

#include "Text.hpp"

#include <algorithm>
#include <cmath>

namespace geochem {

namespace {

// Cash-Karp coefficients.
const double cA[6][5] = {{0, 0, 0, 0, 0},
                         {1.0 / 5, 0, 0, 0, 0},
                         {3.0 / 40, 9.0 / 40, 0, 0, 0},
                         {3.0 / 10, -9.0 / 10, 6.0 / 5, 0, 0},
                         {-11.0 / 54, 5.0 / 2, -70.0 / 27, 35.0 / 27, 0},
                         {1631.0 / 55296, 175.0 / 512, 575.0 / 13824, 44275.0 / 110592, 253.0 / 4096}};
// Fifth- and fourth-order weights over the six stage values; the gap between the two sums, per
// reactant, is the error estimate that is compared with its tol.
const double cB5[6] = {37.0 / 378, 0, 250.0 / 621, 125.0 / 594, 0, 512.0 / 1771};
const double cB4[6] = {2825.0 / 27648, 0, 18575.0 / 48384, 13525.0 / 55296, 277.0 / 14336, 1.0 / 4};
// Counts only completed six-stage passes, so integrate gives up after 3334 accepted or
// error-rejected steps (6 * 3334 = 20004 > 20000).
constexpr int maxRateEvaluations = 20000;

// Answers the rate programs from the equilibrium last solved; kelvin is tempC + 273.15, so 25 °C
// gives 298.15.
class ChemistryContext : public RateContext {
public:
    ChemistryContext(const Equilibrium& chemistry, const Database& db)
        : chemistry_(chemistry), db_(db)
    {
        kelvin = chemistry.tempC() + 273.15;
    }
    double activity(const std::string& species) const override
    {
        const double la = chemistry_.logActivity(species);
        // A log activity at or below -999 marks an absent species, and its activity is returned as
        // 0.
        return la <= -999 ? 0.0 : std::pow(10.0, la);
    }
    double molality(const std::string& species) const override { return chemistry_.molality(species); }
    double total(const std::string& element) const override
    {
        return chemistry_.totalMolality(db_.elementIndex(element));
    }
    double saturationIndex(const std::string& phase) const override
    {
        const Phase* p = db_.phase(phase);
        // An unknown phase gives -999.999 instead of an error.
        return p ? chemistry_.saturationIndex(*p) : -999.999;
    }

private:
    const Equilibrium& chemistry_;
    const Database& db_;
};

} // namespace

Reactor::Reactor(const Database& db, Equilibrium& chemistry, EngineState& state)
    : db_(db), chemistry_(chemistry), state_(state)
{
}

bool Reactor::prepareKinetics(KineticSet& kinetics, std::vector<Reactant>& reactants, std::string& error)
{
    for (KineticComponent& c : kinetics.components) {
        // Keeps a pointer into kinetics.components, so that set must not gain or lose components
        // while the reactants are in use.
        Reactant r{&c, {}, nullptr};
        if (c.formula.empty()) {
            const Phase* phase = db_.phase(c.name);
            if (!phase) {
                error = "Phase not found in database for kinetic reactant " + c.name + ".";
                return false;
            }
            r.nu = phase->nu;
        } else {
            // Sums the parsed formulas scaled by their coefficients: CaCO3 1 with MgCO3 0.5 gives
            // Ca 1, Mg 0.5, C 1.5, O 4.5, which formulaBasis then turns into nu.
            Formula total;
            for (const auto& part : c.formula) {
                Formula f;
                if (!parseFormula(part.first, f)) {
                    error = "Could not read formula " + part.first + " of kinetic reactant " + c.name + ".";
                    return false;
                }
                for (const auto& atom : f.atoms)
                    total.atoms[atom.first] += atom.second * part.second;
            }
            if (!db_.formulaBasis(total, r.nu)) {
                error = "Element of kinetic reactant " + c.name + " not found in database.";
                return false;
            }
        }
        // Rates are found by lower-cased name and compiled only once; the shared program stays
        // cached in state_.rates, which keeps the raw pointer below valid.
        auto rate = state_.rates.find(lower(c.name));
        if (rate == state_.rates.end()) {
            error = "Rate not found for " + c.name;
            return false;
        }
        if (!rate->second.compiled) {
            auto program = std::make_shared<RateProgram>();
            std::string message;
            if (!program->compile(rate->second.lines, message)) {
                error = "Rate " + rate->second.name + ": " + message;
                return false;
            }
            rate->second.compiled = program;
        }
        r.program = rate->second.compiled.get();
        reactants.push_back(r);
    }
    return true;
}

bool Reactor::equilibrate(const Solution& solution, const std::vector<Reactant>& reactants,
                          const std::vector<double>& y, std::vector<PhaseTarget>& targets, Guess& guess)
{
    // Adds each reactant's nu times its reacted moles y[k] to a copy of the solution's content;
    // targets and guess are updated in place by the solve.
    Composition content = solution.content;
    for (std::size_t k = 0; k < reactants.size(); ++k)
        chemistry_.addToComposition(reactants[k].nu, y[k], content);
    // After the first solve the guess is the solution of a nearby stage.
    if (!chemistry_.solveReaction(content, targets, solution.tempC, guess, guessNear_))
        return false;
    // Set only after a successful solve, so a first solve that fails still starts from the
    // solution's own guess next time.
    guessNear_ = true;
    return true;
}

// Whether the reacted amounts leave every element total of the solution non-negative.
bool Reactor::feasible(const Solution& solution, const std::vector<Reactant>& reactants,
                       const std::vector<double>& y) const
{
    // Builds the same composition as equilibrate, so a stage that would drive any element total
    // below zero is rejected without a solve.
    Composition content = solution.content;
    for (std::size_t k = 0; k < reactants.size(); ++k)
        chemistry_.addToComposition(reactants[k].nu, y[k], content);
    for (std::size_t e = 0; e < content.totals.size(); ++e)
        if (content.totals[e] < 0)
            return false;
    return true;
}

Reactor::Stage Reactor::rates(const Solution& solution, const std::vector<Reactant>& reactants,
                              const std::vector<double>& y, std::vector<PhaseTarget> targets, Guess& guess, double h,
                              std::vector<double>& moles, std::string& error)
{
    // A failed solve leaves the guess as it was.
    if (!feasible(solution, reactants, y) || !equilibrate(solution, reactants, y, targets, guess))
        return Stage::Reject;
    ChemistryContext context(chemistry_, db_);
    // TIME is the step length h, M is what remains (c.m minus the trial reacted amount), and M0 is
    // the initial amount.
    context.time = h;
    moles.assign(reactants.size(), 0.0);
    for (std::size_t k = 0; k < reactants.size(); ++k) {
        const KineticComponent& c = *reactants[k].component;
        context.moles = c.m - y[k];
        context.initialMoles = c.m0;
        double saved = 0;
        std::string message;
        if (!reactants[k].program->run(context, saved, message)) {
            error = "Rate " + c.name + ": " + message;
            return Stage::Fail;
        }
        if (!std::isfinite(saved)) {
            error = "Rate " + c.name + " is not a finite number.";
            return Stage::Fail;
        }
        // integrate adds these values to y without a factor h, so SAVE gives moles over the step.
        // The value is capped at the remaining moles, and at 0 when nothing remains: m = 1e-3, y =
        // 0.9e-3 and SAVE 5e-4 give 1e-4. A negative SAVE passes through.
        moles[k] = std::min(saved, std::max(context.moles, 0.0));
    }
    return Stage::Ok;
}

bool Reactor::integrate(const Solution& solution, const std::vector<Reactant>& reactants,
                        const std::vector<PhaseTarget>& targets, Guess& guess, double timeStep,
                        std::vector<double>& y, std::string& error)
{
    const std::size_t n = reactants.size();
    y.assign(n, 0.0);
    double t = 0;
    double h = timeStep;
    int evaluations = 0;
    std::vector<std::vector<double>> k(6);
    std::vector<double> stagePoint(n), y5(n);
    // Stops within a relative 1e-14 of timeStep so that rounding in t cannot leave a vanishing
    // final step.
    while (t < timeStep * (1 - 1e-14)) {
        h = std::min(h, timeStep - t);
        Stage stage = Stage::Ok;
        // Stage s is evaluated at y + sum of cA[s][j] * k[j] for j < s; the loop stops at the
        // first stage that is not Ok.
        for (int s = 0; s < 6 && stage == Stage::Ok; ++s) {
            for (std::size_t i = 0; i < n; ++i) {
                stagePoint[i] = y[i];
                for (int j = 0; j < s; ++j)
                    stagePoint[i] += cA[s][j] * k[static_cast<std::size_t>(j)][i];
            }
            stage = rates(solution, reactants, stagePoint, targets, guess, h, k[static_cast<std::size_t>(s)], error);
        }
        if (stage == Stage::Fail)
            return false;
        if (stage == Stage::Reject) {
            // A rejected stage quarters h and does not count as evaluations; with timeStep 100 it
            // fails once h is below 1e-8.
            if (h < timeStep * 1e-10) {
                error = "Numerical method failed to converge during kinetic integration.";
                return false;
            }
            h *= 0.25;
            continue;
        }
        evaluations += 6;
        double ratio = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double high = y[i], low = y[i];
            for (int s = 0; s < 6; ++s) {
                high += cB5[s] * k[static_cast<std::size_t>(s)][i];
                low += cB4[s] * k[static_cast<std::size_t>(s)][i];
            }
            // The accepted amount never exceeds the moles the reactant had at the start of the
            // reaction.
            y5[i] = std::min(high, reactants[i].component->m);
            ratio = std::max(ratio, std::fabs(high - low) / reactants[i].component->tol);
        }
        // Accepts when every error is within tol, or whatever the error is once h is down to 1e-12
        // of timeStep, and only if the totals stay non-negative. The growth factor 0.9 *
        // ratio^-0.2 is capped at 5: ratio 0.01 gives about 2.26, and ratio 0 gives 5.
        if ((ratio <= 1 || h <= timeStep * 1e-12) && feasible(solution, reactants, y5)) {
            y = y5;
            t += h;
            h *= ratio > 0 ? std::min(5.0, 0.9 * std::pow(ratio, -0.2)) : 5.0;
        } else {
            // Shrinks by 0.9 * ratio^-0.25 but never below 0.1, so ratio 16 gives 0.45; a step
            // rejected only for infeasibility is quartered.
            h *= ratio > 1 ? std::max(0.1, 0.9 * std::pow(ratio, -0.25)) : 0.25;
        }
        if (evaluations > maxRateEvaluations) {
            error = "Kinetic integration did not finish within the step limit.";
            return false;
        }
    }
    return true;
}

bool Reactor::react(Solution& solution, Assemblage* assemblage, KineticSet* kinetics, double timeStep,
                    std::string& error)
{
    std::vector<PhaseTarget> targets;
    if (assemblage)
        for (const PhaseComponent& c : assemblage->components) {
            const Phase* phase = db_.phase(c.name);
            if (!phase) {
                error = "Phase not found in database, " + c.name + ".";
                return false;
            }
            // Built in component order, so targets[p] belongs to assemblage->components[p] when
            // the results are written back.
            targets.push_back({phase, c.si, c.moles, c.dissolveOnly, c.precipitateOnly, 0});
        }
    std::vector<Reactant> reactants;
    if (kinetics && !prepareKinetics(*kinetics, reactants, error))
        return false;
    Guess guess = solution.guess;
    std::vector<double> y(reactants.size(), 0.0);
    // With no reactants or a non-positive step, y stays all zero and only the solution and phases
    // are equilibrated.
    if (!reactants.empty() && timeStep > 0 && !integrate(solution, reactants, targets, guess, timeStep, y, error))
        return false;
    if (!equilibrate(solution, reactants, y, targets, guess)) {
        error = "Numerical method failed to converge for the reaction calculation.";
        return false;
    }
    solution.content = chemistry_.composition();
    solution.water = chemistry_.waterMass();
    solution.pH = chemistry_.pH();
    solution.pe = chemistry_.pe();
    solution.mu = chemistry_.ionicStrength();
    solution.ah2o = chemistry_.waterActivity();
    solution.guess = guess;
    if (assemblage)
        for (std::size_t p = 0; p < targets.size(); ++p) {
            PhaseComponent& c = assemblage->components[p];
            c.change = -targets[p].delta;
            // The solve's delta for each phase is taken from its moles, floored at 0, and change
            // records its negation.
            c.moles = std::max(0.0, c.moles - targets[p].delta);
        }
    // reacted holds this step's amount and m drops by it, so the next call's M starts from what is
    // left.
    for (std::size_t k = 0; k < reactants.size(); ++k) {
        reactants[k].component->reacted = y[k];
        reactants[k].component->m -= y[k];
    }
    return true;
}

} // namespace geochem
