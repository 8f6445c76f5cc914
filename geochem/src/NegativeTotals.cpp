/*
 * Lifts element totals that a solution has below zero by dissolving phases from its equilibrium
 * assemblage. Each phase that may dissolve is taken in assemblage order and dissolves just enough
 * to bring every non-positive element in its formula up to CoveredTotal, capped by its moles. Its
 * whole formula is added to the solution, including hydrogen and oxygen. Totals are clamped at
 * zero only when nothing is left below -MinimumTotal. Otherwise the element that comes first by
 * name is reported, and every total stays as it is.
 */
#include "NegativeTotals.hpp"

#include "Database.hpp"

#include <algorithm>
#include <vector>

namespace geochem {

namespace {

// Tolerance: a total from -1e-25 up is not counted as below zero, and a total at or under 1e-25
// counts as one a phase should cover.
constexpr double MinimumTotal = 1e-25;
constexpr double CoveredTotal = 1e-10; // what a phase leaves of an element it covers

bool belowZero(double total)
{
    return total < -MinimumTotal;
}

// The amount of the phase that brings each of its elements to CoveredTotal, within its moles.
double coveringAmount(const Database& db, const Formula& formula, const Composition& content, double moles)
{
    double amount = 0;
    for (const auto& atom : formula.atoms) {
        const int e = db.elementIndex(atom.first);
        if (e < 0 || atom.second <= 0)
            continue;
        const double total = content.totals[static_cast<std::size_t>(e)];
        // Elements already above MinimumTotal do not drive the amount. The largest requirement
        // among the rest wins.
        if (total <= MinimumTotal)
            amount = std::max(amount, (CoveredTotal - total) / atom.second);
    }
    // A phase cannot give more than it holds, so a small phase may cover a total only in part.
    return std::min(amount, moles);
}

void dissolve(const Database& db, const Formula& formula, double amount, Composition& content)
{
    for (const auto& atom : formula.atoms) {
        const int e = db.elementIndex(atom.first);
        if (e >= 0)
            content.totals[static_cast<std::size_t>(e)] += atom.second * amount;
        else if (atom.first == "H")
            content.totalH += atom.second * amount;
        else if (atom.first == "O")
            content.totalO += atom.second * amount;
    }
}

void coverFromPhases(const Database& db, Composition& content, Assemblage& assemblage)
{
    for (PhaseComponent& c : assemblage.components) {
        const Phase* phase = db.phase(c.name);
        // Unknown phases, precipitate-only phases and exhausted phases are skipped.
        if (!phase || c.precipitateOnly || c.moles <= 0)
            continue;
        const double amount = coveringAmount(db, phase->formula, content, c.moles);
        if (amount <= 0)
            continue;
        // The phase gives up exactly what is dissolved, so its moles and the solution's totals
        // stay in balance.
        c.moles -= amount;
        dissolve(db, phase->formula, amount, content);
    }
}

bool anyBelowZero(const std::vector<double>& totals)
{
    return std::any_of(totals.begin(), totals.end(), belowZero);
}

} // namespace

bool coverNegativeTotals(const Database& db, Solution& solution, Assemblage* assemblage, NegativeTotal& left)
{
    std::vector<double>& totals = solution.content.totals;
    // Fast path: nothing below zero, so only the clamp of tiny negatives is needed.
    if (!anyBelowZero(totals)) {
        for (double& total : totals)
            total = std::max(total, 0.0);
        return true;
    }
    if (assemblage)
        coverFromPhases(db, solution.content, *assemblage);
    const Element* first = nullptr;
    // left.moles is overwritten each time a name-earlier element is found, so it ends as that
    // element's remaining total.
    for (std::size_t e = 0; e < totals.size(); ++e)
        if (belowZero(totals[e]) && (!first || db.elements()[e].name < first->name)) {
            first = &db.elements()[e];
            left.moles = totals[e];
        }
    if (first) {
        left.element = first->name;
        return false;
    }
    for (double& total : totals)
        total = std::max(total, 0.0);
    return true;
}

} // namespace geochem
