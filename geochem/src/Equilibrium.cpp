/*
 * Solves speciation: the molality of every database species at equilibrium, either for an initial
 * solution given as molalities per kg of water (solveInitial) or for a composition in moles
 * reacting with a set of phases (solveReaction). setup compacts the database to the columns of the
 * elements present plus H+, e- and water, and speciate turns the unknown vector x_ (ln activities,
 * water mass, then phase transfers) into molalities by mass action. The damped Newton in iterate
 * drives the residuals of the mass, charge or alkalinity, electron, water and saturation equations
 * to their tolerances, helped by presolveMasses and polishElectron. In a reaction, equilibrateFrom
 * repeats Newton while reviseActivePhases changes which phases are in contact. The accessors at
 * the end read result_, species_ and x_ as the last solve left them.
 */
#include "Equilibrium.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geochem {

namespace {

constexpr double ln10 = 2.302585092994046;
// Returned by logActivity and saturationIndex when a species or phase cannot be formed from the
// columns present.
constexpr double absent = -999.999;
// Iterations per Newton attempt; each phase pass may make one attempt per step limit.
constexpr int maxIterations = 300;
// Contact revisions in equilibrateFrom before the reaction is declared unsolved.
constexpr int maxPhasePasses = 30;
// How far a saturation index must pass its target before the phase's contact changes.
constexpr double siMargin = 1e-9;
// Mass sweeps before Newton stop once no ln activity moves by more than this.
constexpr double presolveSettled = 1e-6;
// The electron balance needs no polish within this fraction of its largest term.
constexpr double electronPolished = 1e-12;

// The largest change of a ln activity in one Newton iteration: a factor of 100, then a factor of
// e in a second attempt from the same start.
constexpr double stepLimits[] = {4.6, 1.0};

// Solves a x = b in place (row-scaled Gaussian elimination with partial pivoting).
bool solveLinear(std::vector<double>& a, std::vector<double>& b, std::size_t n)
{
    // Each row is divided by its largest magnitude so that the pivot search compares rows on one
    // scale: a row [200, 50] with b 10 becomes [1, 0.25] with b 0.05. A zero or non-finite row
    // makes the system count as singular.
    for (std::size_t i = 0; i < n; ++i) {
        double big = 0;
        for (std::size_t j = 0; j < n; ++j)
            big = std::max(big, std::fabs(a[i * n + j]));
        if (big == 0 || !std::isfinite(big))
            return false;
        for (std::size_t j = 0; j < n; ++j)
            a[i * n + j] /= big;
        b[i] /= big;
    }
    // Forward elimination; the row with the largest entry in column k is swapped up to serve as
    // the pivot.
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i * n + k]) > std::fabs(a[pivot * n + k]))
                pivot = i;
        // Every remaining entry of this column is zero, so the matrix is singular.
        if (a[pivot * n + k] == 0)
            return false;
        if (pivot != k) {
            for (std::size_t j = 0; j < n; ++j)
                std::swap(a[k * n + j], a[pivot * n + j]);
            std::swap(b[k], b[pivot]);
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            const double factor = a[i * n + k] / a[k * n + k];
            if (factor == 0)
                continue;
            for (std::size_t j = k; j < n; ++j)
                a[i * n + j] -= factor * a[k * n + j];
            b[i] -= factor * b[k];
        }
    }
    // Back substitution; the unsigned counter runs k from n-1 down to 0, and the solution
    // overwrites b.
    for (std::size_t k = n; k-- > 0;) {
        double sum = b[k];
        for (std::size_t j = k + 1; j < n; ++j)
            sum -= a[k * n + j] * b[j];
        b[k] = sum / a[k * n + k];
    }
    return true;
}

// The exponent is capped at 700 so the result stays a finite double, about 1e304 at most, instead
// of overflowing to infinity.
double safeExp(double x)
{
    return std::exp(std::min(x, 700.0));
}

} // namespace

Equilibrium::Equilibrium(const Database& db)
    : db_(db), waterMolarMass_(db.waterMolarMass())
{
}

// The tables depend only on the elements present and the temperature: kept while those stand.
void Equilibrium::setup(const std::vector<bool>& present, double tempC)
{
    // The species list, log K values and column map depend only on these two inputs, so a repeat
    // call keeps them.
    if (tablesReady_ && present == tablesPresent_ && tempC == tempC_)
        return;
    tablesReady_ = true;
    tablesPresent_ = present;
    // Clearing the cached equations forces cacheWeights to rebuild, since species indexes may
    // change below.
    weightEqs_.clear();
    tempC_ = tempC;
    dh_ = debyeHuckel(tempC);
    elemOfCol_.clear();
    // Maps a database basis index to its column in x_, or -1 when absent; element indexes double
    // as basis indexes.
    colOfBasis_.assign(static_cast<std::size_t>(db_.basisSize()), -1);
    // Element columns follow element order: with only Ca and Na present among Ca, C, Na, Ca takes
    // column 0, Na column 1 and nElem_ is 2.
    for (std::size_t e = 0; e < present.size(); ++e)
        if (present[e]) {
            colOfBasis_[e] = static_cast<int>(elemOfCol_.size());
            elemOfCol_.push_back(static_cast<int>(e));
        }
    nElem_ = static_cast<int>(elemOfCol_.size());
    // H+, e- and water always get columns, whatever elements are present.
    colOfBasis_[static_cast<std::size_t>(db_.hydrogenIon())] = hCol();
    colOfBasis_[static_cast<std::size_t>(db_.electron())] = eCol();
    colOfBasis_[static_cast<std::size_t>(db_.water())] = waterCol();
    species_.clear();
    // NaN compares unequal to every value, so the next updateActivityModel recomputes every
    // coefficient.
    gammaMu_ = std::numeric_limits<double>::quiet_NaN();
    const double kelvin = tempC + 273.15;
    for (const Species& s : db_.species()) {
        bool ok = true;
        ActiveSpecies a;
        a.species = &s;
        a.nu = compact(s.nu, ok);
        // A species needing any absent basis member is left out of the calculation.
        if (!ok)
            continue;
        a.logK = s.logK.at(kelvin);
        // The electron coefficient is kept apart for the electron equation and polishElectron.
        for (const auto& entry : a.nu)
            if (entry.first == eCol())
                a.nuE = entry.second;
        species_.push_back(std::move(a));
    }
}

// Rewrites basis-indexed stoichiometry with column indexes; a single absent member fails the whole
// vector, returned empty with ok false.
std::vector<std::pair<int, double>> Equilibrium::compact(const SparseVector& nu, bool& ok) const
{
    std::vector<std::pair<int, double>> result;
    ok = true;
    for (const auto& entry : nu) {
        const int col = colOfBasis_[static_cast<std::size_t>(entry.first)];
        if (col < 0) {
            ok = false;
            return {};
        }
        result.emplace_back(col, entry.second);
    }
    return result;
}

void Equilibrium::updateActivityModel()
{
    // Activity coefficients depend only on the ionic strength, so they are recomputed only when
    // mu_ changed.
    if (mu_ == gammaMu_)
        return;
    gammaMu_ = mu_;
    const double root = std::sqrt(mu_);
    for (ActiveSpecies& a : species_) {
        const Species& s = *a.species;
        const double z2 = s.charge * s.charge;
        switch (s.gamma) {
        case GammaKind::Wateq:
            // Extended Debye-Hückel with the species' ion size and an added linear term in ionic
            // strength.
            a.logGamma = -dh_.A * z2 * root / (1 + dh_.B * s.ionSize * root) + s.extraB * mu_;
            break;
        case GammaKind::Davies:
            a.logGamma = -dh_.A * z2 * (root / (1 + root) - 0.3 * mu_);
            break;
        case GammaKind::Neutral:
            a.logGamma = 0.1 * mu_;
            break;
        }
    }
}

void Equilibrium::speciate()
{
    // The water column holds the water mass, not its activity, so water enters through ln aw_
    // instead.
    const double lnAw = std::log(aw_);
    for (ActiveSpecies& a : species_) {
        // Mass action: ln m = ln10 (log K - log gamma) + the sum of nu ln a. With log K 2, log
        // gamma 0 and one H+ at pH 7, ln m = ln10 (2 - 7), so m = 1e-5.
        double lnm = ln10 * (a.logK - a.logGamma);
        for (const auto& entry : a.nu)
            lnm += entry.second * (entry.first == waterCol() ? lnAw : x_[static_cast<std::size_t>(entry.first)]);
        a.m = safeExp(lnm);
    }
}

double Equilibrium::phaseDelta(std::size_t p) const
{
    // The moles of a phase transferred to the solution are unknowns stored in that phase's column
    // of x_.
    return x_[static_cast<std::size_t>(phaseCol(static_cast<int>(p)))];
}

// The coefficient of one species in one equation, so the equation's sum is the weights times
// molalities. A mass equation counts the species' coefficient on the element column times the
// master species' atoms; a phase equation sums no species.
double Equilibrium::speciesWeight(const Equation& eq, const ActiveSpecies& a) const
{
    switch (eq.type) {
    case Eq::Mass:
        for (const auto& entry : a.nu)
            if (entry.first == eq.index)
                return entry.second * columnElement(eq.index).masterAtoms;
        return 0;
    case Eq::Alkalinity: return a.species->alkalinity;
    case Eq::Charge: return a.species->charge;
    case Eq::Electron: return a.nuE;
    case Eq::Water: return a.species->oxygen;
    case Eq::Phase: return 0;
    }
    return 0;
}

// Moles added to an equation's quantity per mole of phase dissolved; charge and alkalinity look
// for column -1, which no entry has, and get zero.
double Equilibrium::phaseWeight(const Equation& eq, std::size_t p) const
{
    if (eq.type == Eq::Water)
        return phaseOxygen_[p];
    const int col = eq.type == Eq::Mass ? eq.index : eq.type == Eq::Electron ? eCol() : -1;
    for (const auto& entry : phaseNu_[p])
        if (entry.first == col)
            return entry.second * (eq.type == Eq::Mass ? columnElement(col).masterAtoms : 1.0);
    return 0;
}

// The right-hand side of an equation: per-kg values in an initial solution, where charge must
// balance to zero; moles of the content in a reaction, plus every phase's transfer. A phase adding
// one Ca per mole with delta 0.002 raises the Ca target by 0.002.
double Equilibrium::target(const Equation& eq) const
{
    double value = 0;
    const std::size_t element = eq.type == Eq::Mass ? static_cast<std::size_t>(elemOfCol_[static_cast<std::size_t>(eq.index)]) : 0;
    switch (eq.type) {
    case Eq::Mass: value = initialMode_ ? spec_.molality[element] : content_.totals[element]; break;
    case Eq::Alkalinity: value = spec_.alkalinity; break;
    case Eq::Charge: value = initialMode_ ? 0.0 : content_.cb; break;
    case Eq::Electron: value = electronTotal_; break;
    case Eq::Water: value = content_.totalO; break;
    case Eq::Phase: break;
    }
    if (!initialMode_)
        for (std::size_t p = 0; p < phaseNu_.size(); ++p)
            value += phaseWeight(eq, p) * phaseDelta(p);
    return value;
}

const Element& Equilibrium::columnElement(int col) const
{
    return db_.elements()[static_cast<std::size_t>(elemOfCol_[static_cast<std::size_t>(col)])];
}

void Equilibrium::residuals(const std::vector<Equation>& eqs, std::vector<double>& f,
                            std::vector<double>& tol) const
{
    // W is the water mass in a reaction; an initial solution works per kg, so its sums need no
    // scaling.
    const double W = initialMode_ ? 1.0 : waterMass();
    f.assign(eqs.size(), 0.0);
    tol.assign(eqs.size(), 0.0);
    for (std::size_t i = 0; i < eqs.size(); ++i) {
        const Equation& eq = eqs[i];
        if (eq.type == Eq::Phase) {
            const PhaseTarget& t = (*phases_)[static_cast<std::size_t>(eq.index)];
            // A phase equation holds the saturation index at its target within 1e-10.
            f[i] = phaseSaturation(static_cast<std::size_t>(eq.index)) - t.si;
            tol[i] = 1e-10;
            continue;
        }
        double sum = 0, size = 0;
        const double* g = &weights_[i * species_.size()];
        for (std::size_t s = 0; s < species_.size(); ++s) {
            sum += g[s] * species_[s].m;
            size += std::fabs(g[s]) * species_[s].m;
        }
        const double wanted = target(eq);
        f[i] = W * sum - wanted;
        // The tolerance scales with the larger of the summed term magnitudes and the target, so a
        // balance of large cancelling terms is judged against their size, not against a near-zero
        // result.
        size = std::max(W * size, std::fabs(wanted));
        switch (eq.type) {
        case Eq::Water:
            // The solvent's own oxygen, W divided by the molar mass of water, joins the oxygen
            // carried by species.
            f[i] += W / waterMolarMass_;
            tol[i] = 1e-14 * wanted;
            break;
        case Eq::Electron: tol[i] = 1e-9 * size + 1e-22; break;
        case Eq::Mass: tol[i] = 1e-12 * size + 1e-30; break;
        default: tol[i] = 1e-12 * size + 1e-20; break;
        }
    }
}

// Derivatives of each residual with respect to the unknown columns in cols; pos maps an x_ column
// to its matrix column, and columns held fixed map to -1 and are skipped.
void Equilibrium::jacobian(const std::vector<Equation>& eqs, const std::vector<int>& cols,
                           std::vector<double>& jac)
{
    const std::size_t n = cols.size();
    jac.assign(n * n, 0.0);
    std::vector<int>& pos = columnPosition_;
    pos.assign(x_.size(), -1);
    for (std::size_t c = 0; c < n; ++c)
        pos[static_cast<std::size_t>(cols[c])] = static_cast<int>(c);
    const double W = initialMode_ ? 1.0 : waterMass();
    const int wPos = pos[static_cast<std::size_t>(waterCol())];
    for (std::size_t i = 0; i < n; ++i) {
        const Equation& eq = eqs[i];
        double* row = &jac[i * n];
        if (eq.type == Eq::Phase) {
            for (const auto& entry : phaseNu_[static_cast<std::size_t>(eq.index)])
                if (entry.first != waterCol() && pos[static_cast<std::size_t>(entry.first)] >= 0)
                    row[pos[static_cast<std::size_t>(entry.first)]] += entry.second / ln10;
            continue;
        }
        const double* weight = &weights_[i * species_.size()];
        for (std::size_t s = 0; s < species_.size(); ++s) {
            const ActiveSpecies& a = species_[s];
            const double g = weight[s];
            if (g == 0)
                continue;
            for (const auto& entry : a.nu) {
                const int p = entry.first == waterCol() ? -1 : pos[static_cast<std::size_t>(entry.first)];
                if (p >= 0)
                    row[p] += W * g * a.m * entry.second;
            }
            if (wPos >= 0)
                row[wPos] += g * a.m;
        }
        if (eq.type == Eq::Water && wPos >= 0)
            row[wPos] += 1.0 / waterMolarMass_;
        if (initialMode_)
            continue;
        for (std::size_t p = 0; p < phaseNu_.size(); ++p) {
            const int c = pos[static_cast<std::size_t>(phaseCol(static_cast<int>(p)))];
            if (c >= 0)
                row[c] -= phaseWeight(eq, p);
        }
    }
}

// Up to 12 sweeps that each move one element's ln activity alone toward its mass total, a cheap
// start for Newton.
void Equilibrium::presolveMasses()
{
    for (int sweep = 0; sweep < 12; ++sweep) {
        speciate();
        double largest = 0;
        for (int col = 0; col < nElem_; ++col) {
            // Reaction totals are in moles and are turned into molality here.
            const double target = this->target({Eq::Mass, col}) / (initialMode_ ? 1.0 : waterMass());
            if (target <= 0)
                continue;
            double sum = 0, weighted = 0;
            for (const ActiveSpecies& a : species_)
                for (const auto& entry : a.nu)
                    if (entry.first == col) {
                        sum += entry.second * a.m;
                        weighted += entry.second * entry.second * a.m;
                    }
            if (sum <= 0)
                continue;
            // A Newton step on ln sum, whose slope in x is weighted / sum. With one species of
            // coefficient 1, a target of 1e-3 against a sum of 1e-4 gives ln 10, about 2.30,
            // raising the activity tenfold. Steps are clamped to 10 either way.
            const double step = std::log(target / sum) / (weighted / sum);
            x_[static_cast<std::size_t>(col)] += std::max(-10.0, std::min(10.0, step));
            largest = std::max(largest, std::fabs(step));
        }
        if (!initialMode_) {
            speciate();
            // In a reaction the electron activity is rebalanced after each sweep, because the new
            // activities change the electron sum.
            polishElectron();
        }
        // The unclamped step decides, so a clamped sweep never counts as settled.
        if (largest < presolveSettled)
            break;
    }
}

// Solves the electron balance in u = ln a(e-) alone, holding every other unknown. Each term's
// moles scale as exp(nuE (u - u0)), so the balance's slope, the sum of nuE squared times moles, is
// positive and the root is unique once bracketed. The result replaces the e- column.
void Equilibrium::polishElectron()
{
    const double target = this->target({Eq::Electron, 0});
    const double W = waterMass();
    const double u0 = x_[static_cast<std::size_t>(eCol())];
    std::vector<std::pair<double, double>>& terms = electronTerms_; // (nu_e, ln n at u0)
    terms.clear();
    for (const ActiveSpecies& a : species_)
        if (a.nuE != 0 && a.m > 0)
            terms.emplace_back(a.nuE, std::log(W * a.m));
    if (terms.empty())
        return;
    // The balance and its slope at u; the sum grows with u.
    auto value = [&](double u, double& slope, double& size) {
        double sum = 0;
        slope = 0;
        size = 0;
        for (const auto& t : terms) {
            const double n = safeExp(t.second + t.first * (u - u0));
            sum += t.first * n;
            slope += t.first * t.first * n;
            size += std::fabs(t.first) * n;
        }
        return sum - target;
    };
    double slope = 0, size = 0;
    double f = value(u0, slope, size);
    // Within 1e-12 of the largest term there is nothing to polish.
    if (std::fabs(f) <= electronPolished * size)
        return;
    double lo = u0, hi = u0;
    double step = 1, ignored = 0;
    // With the balance too high, lo moves down by steps 1, 1.5, 2.25, ... until the balance turns
    // non-positive, while hi stays at u0; the next loop mirrors this when it is too low.
    for (int i = 0; i < 200 && f > 0; ++i, step *= 1.5) {
        lo -= step;
        if (value(lo, ignored, ignored) <= 0)
            break;
    }
    for (int i = 0; i < 200 && f < 0; ++i, step *= 1.5) {
        hi += step;
        if (value(hi, ignored, ignored) >= 0)
            break;
    }
    double u = u0;
    for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
        if (f == 0 || std::fabs(f) <= electronPolished * size)
            break;
        // The current point, whose sign is known, narrows the bracket before the next guess.
        if (f > 0)
            hi = u;
        else
            lo = u;
        // A Newton step, replaced by bisection when the slope is unusable or the step leaves the
        // bracket.
        double next = slope > 0 && std::isfinite(slope) ? u - f / slope : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::fabs(next - u) < 1e-13)
            break;
        u = next;
        f = value(u, slope, size);
    }
    x_[static_cast<std::size_t>(eCol())] = u;
}

// Row-major table of weights, one row per equation and one entry per species; rebuilt only when
// the equation list differs from the last one.
void Equilibrium::cacheWeights(const std::vector<Equation>& eqs)
{
    if (eqs == weightEqs_)
        return;
    weightEqs_ = eqs;
    weights_.assign(eqs.size() * species_.size(), 0.0);
    for (std::size_t i = 0; i < eqs.size(); ++i)
        for (std::size_t s = 0; s < species_.size(); ++s)
            weights_[i * species_.size() + s] = speciesWeight(eqs[i], species_[s]);
}

// Damped Newton: each step is scaled down so that no ln activity changes by more than the
// limit and the water mass by no more than half. No residual test on a step: the tolerances of the
// equations span many orders of magnitude, and a weighted residual that must fall at each step
// turns a far start (a pH guess 1.2 units off in a dilute water) into hundreds of short steps.
bool Equilibrium::newton(const std::vector<Equation>& eqs, const std::vector<int>& cols)
{
    cacheWeights(eqs);
    // Each attempt restarts from the same unknowns, ionic strength and water activity, so the
    // smaller limit is tried from the original start, not from a failed end point.
    const std::vector<double> x0 = x_;
    const double mu0 = mu_, aw0 = aw_;
    for (double limit : stepLimits) {
        if (iterate(eqs, cols, limit))
            return true;
        x_ = x0;
        mu_ = mu0;
        aw_ = aw0;
    }
    return false;
}

bool Equilibrium::iterate(const std::vector<Equation>& eqs, const std::vector<int>& cols, double maxLogStep)
{
    std::vector<double>& f = residual_;
    std::vector<double>& tol = tolerance_;
    std::vector<double>& jac = jacobian_;
    std::vector<double>& dx = step_;
    const std::size_t n = eqs.size();
    // Each iteration refreshes the activity model, molalities, ionic strength and water activity
    // before testing convergence, so a return of true always comes with mu_ and aw_ consistent
    // with x_.
    for (int iter = 0; iter < maxIterations; ++iter) {
        updateActivityModel();
        speciate();
        double sumM = 0, ionic = 0;
        for (const ActiveSpecies& a : species_) {
            sumM += a.m;
            ionic += a.m * a.species->charge * a.species->charge;
        }
        // Ionic strength I = 0.5 times the sum of m z squared.
        ionic *= 0.5;
        // A total molality of 0.1 gives aw 0.9983; the 0.1 floor keeps ln aw finite.
        const double awNew = std::max(0.1, 1 - 0.017 * sumM); // bounded during wild iterates
        const bool gammaSettled = std::fabs(ionic - mu_) <= 1e-11 * ionic + 1e-15 && std::fabs(awNew - aw_) < 1e-14;
        mu_ = ionic;
        aw_ = awNew;
        residuals(eqs, f, tol);
        // Convergence needs the activity model settled as well as every residual within its
        // tolerance.
        bool converged = gammaSettled;
        for (std::size_t i = 0; i < n && converged; ++i)
            converged = std::fabs(f[i]) <= tol[i];
        if (converged)
            return true;
        if (!gammaSettled) {
            // The step is built from residuals under the new ionic strength and water activity.
            updateActivityModel();
            speciate();
            residuals(eqs, f, tol);
        }
        // Far from the electron balance, re-solve ln a(e-) alone after the Newton step.
        bool electronFar = false;
        for (std::size_t i = 0; i < n; ++i)
            if (eqs[i].type == Eq::Electron)
                electronFar = std::fabs(f[i]) > 1e4 * tol[i];
        jacobian(eqs, cols, jac);
        dx.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            dx[i] = -f[i];
        if (!solveLinear(jac, dx, n))
            return false;
        double largest = 0;
        for (std::size_t c = 0; c < n; ++c) {
            const int col = cols[c];
            // Columns before water are ln activities and count toward the step limit directly. A
            // step taking the water mass below half counts so that lambda cuts its change to half:
            // with water 1, dx -0.8 and limit 4.6 the count is 7.36, lambda 0.625 and the water
            // 0.5.
            if (col < waterCol())
                largest = std::max(largest, std::fabs(dx[c]));
            if (col == waterCol() && x_[static_cast<std::size_t>(col)] + dx[c] < 0.5 * x_[static_cast<std::size_t>(col)])
                largest = std::max(largest, maxLogStep * 2 * std::fabs(dx[c]) / x_[static_cast<std::size_t>(col)]);
        }
        const double lambda = largest > maxLogStep ? maxLogStep / largest : 1.0;
        for (std::size_t c = 0; c < n; ++c)
            x_[static_cast<std::size_t>(cols[c])] += lambda * dx[c];
        // A non-finite unknown ends this attempt; newton then restores the start and tries the
        // next limit.
        for (double v : x_)
            if (!std::isfinite(v))
                return false;
        if (electronFar) {
            speciate();
            polishElectron();
        }
    }
    return false;
}

bool Equilibrium::solveInitial(const InitialSpec& spec, double tempC, Guess& guess)
{
    // Initial mode works per kg of water with pe and the water mass fixed; only element activities
    // and, unless pH is fixed, ln a(H+) are unknowns.
    initialMode_ = true;
    spec_ = spec;
    phases_ = nullptr;
    phaseNu_.clear();
    std::vector<bool> present(db_.elements().size());
    for (std::size_t e = 0; e < present.size(); ++e)
        present[e] = spec.molality[e] > 0;
    setup(present, tempC);
    std::vector<Equation> eqs;
    std::vector<int> cols;
    for (int col = 0; col < nElem_; ++col) {
        // The element named for alkalinity is fitted to the alkalinity instead of a mass total.
        const bool byAlkalinity = elemOfCol_[static_cast<std::size_t>(col)] == spec.alkalinityElement;
        eqs.push_back({byAlkalinity ? Eq::Alkalinity : Eq::Mass, col});
        cols.push_back(col);
    }
    if (spec.phRule != InitialSpec::PhRule::Fixed) {
        eqs.push_back({spec.phRule == InitialSpec::PhRule::Alkalinity ? Eq::Alkalinity : Eq::Charge, 0});
        cols.push_back(hCol());
    }
    auto solveFrom = [&](const Guess& start) {
        startFrom(start);
        // A fixed pH, or a guess without a usable H+ value, takes the pH from the input.
        if (spec.phRule == InitialSpec::PhRule::Fixed || !std::isfinite(start.lnH))
            x_[static_cast<std::size_t>(hCol())] = -spec.pH * ln10;
        x_[static_cast<std::size_t>(eCol())] = -spec.pe * ln10;
        x_[static_cast<std::size_t>(waterCol())] = spec.water;
        updateActivityModel();
        presolveMasses();
        return newton(eqs, cols);
    };
    // The caller's guess is tried first, then a default start.
    if (!solveFrom(guess) && !solveFrom(Guess()))
        return false;
    // The alkalinity element's total was not an input; the solved total replaces it so the
    // composition carries it.
    if (spec.alkalinityElement >= 0)
        spec_.molality[static_cast<std::size_t>(spec.alkalinityElement)] =
            columnTotal(colOfBasis_[static_cast<std::size_t>(spec.alkalinityElement)]);
    keepGuess(guess);
    guess.water = spec.water;
    result_ = computeComposition();
    return true;
}

bool Equilibrium::solveReaction(const Composition& content, std::vector<PhaseTarget>& phases, double tempC,
                                Guess& guess, bool nearGuess)
{
    initialMode_ = false;
    content_ = content;
    phases_ = &phases;
    std::vector<bool> present(db_.elements().size());
    // Elements present in the content or in a phase that has moles to dissolve get columns; basis
    // indexes below H+ are elements.
    for (std::size_t e = 0; e < present.size(); ++e)
        present[e] = content.totals[e] > 0;
    for (const PhaseTarget& t : phases)
        if (t.moles > 0)
            for (const auto& entry : t.phase->nu)
                if (entry.first < db_.hydrogenIon())
                    present[static_cast<std::size_t>(entry.first)] = true;
    setup(present, tempC);
    phaseNu_.clear();
    phaseLogK_.clear();
    phaseOxygen_.clear();
    for (PhaseTarget& t : phases) {
        bool ok = true;
        phaseNu_.push_back(compact(t.phase->nu, ok));
        if (!ok)
            phaseNu_.back().clear();
        phaseLogK_.push_back(t.phase->logK.at(tempC + 273.15));
        phaseOxygen_.push_back(phaseOxygen(*t.phase));
    }
    electronTotal_ = electronExcess(content);
    // Starts in order: the guess without mass sweeps when near it is allowed, the guess with
    // sweeps, then a default start with sweeps.
    const bool solved = (nearGuess && equilibrateFrom(guess, false)) || equilibrateFrom(guess, true) ||
                        equilibrateFrom(Guess(), true);
    if (!solved)
        return false;
    keepGuess(guess);
    guess.water = waterMass();
    result_ = computeComposition();
    phases_ = nullptr;
    return true;
}

// Starting values of the unknowns: the guess, or for an element without one its total as the
// activity of its master species.
void Equilibrium::startFrom(const Guess& start)
{
    // One column per present element, three for H+, e- and water, and one per phase.
    x_.assign(static_cast<std::size_t>(nElem_ + 3) + phaseNu_.size(), 0.0);
    for (int col = 0; col < nElem_; ++col) {
        const std::size_t element = static_cast<std::size_t>(elemOfCol_[static_cast<std::size_t>(col)]);
        auto it = start.lnMaster.find(db_.elements()[element].name);
        // A reaction total is floored at 1e-10 so that an element present only through a phase
        // still has a finite ln start.
        const double total = initialMode_ ? spec_.molality[element] : std::max(content_.totals[element], 1e-10);
        x_[static_cast<std::size_t>(col)] = it != start.lnMaster.end() ? it->second : std::log(total);
    }
    x_[static_cast<std::size_t>(hCol())] = start.lnH;
    x_[static_cast<std::size_t>(eCol())] = start.lnE;
    x_[static_cast<std::size_t>(waterCol())] = start.water > 0 ? start.water : 1.0;
    mu_ = start.mu;
    aw_ = start.aw > 0 ? start.aw : 1.0;
}

void Equilibrium::keepGuess(Guess& guess) const
{
    // Solved values are kept by element name, so a later solve with another column set can still
    // reuse them.
    for (int col = 0; col < nElem_; ++col)
        guess.lnMaster[db_.elements()[static_cast<std::size_t>(elemOfCol_[static_cast<std::size_t>(col)])].name] =
            x_[static_cast<std::size_t>(col)];
    guess.lnH = x_[static_cast<std::size_t>(hCol())];
    guess.lnE = x_[static_cast<std::size_t>(eCol())];
    guess.mu = mu_;
    guess.aw = aw_;
}

// The reaction from one start: Newton on the phases in contact, then a revision of which phases
// are in contact, until the set stands.
bool Equilibrium::equilibrateFrom(const Guess& start, bool sweeps)
{
    std::vector<PhaseTarget>& phases = *phases_;
    // phaseState_ per phase: 0 in contact, its transfer an unknown held by a saturation equation;
    // 1 fully dissolved, its transfer fixed at its moles; 2 held at zero transfer.
    phaseState_.clear();
    for (std::size_t p = 0; p < phases.size(); ++p) {
        PhaseTarget& t = phases[p];
        t.delta = 0;
        phaseState_.push_back(!phaseNu_[p].empty() && t.moles > 0 && !t.precipitateOnly ? 0 : 2);
    }
    startFrom(start);
    updateActivityModel();
    speciate();
    polishElectron();
    if (sweeps)
        presolveMasses();
    guessContacts();
    for (int pass = 0; pass < maxPhasePasses; ++pass) {
        std::vector<Equation> eqs;
        std::vector<int> cols;
        eqs.reserve(static_cast<std::size_t>(nElem_) + 3 + phases.size());
        cols.reserve(eqs.capacity());
        for (int col = 0; col < nElem_; ++col) {
            eqs.push_back({Eq::Mass, col});
            cols.push_back(col);
        }
        eqs.push_back({Eq::Charge, 0});
        cols.push_back(hCol());
        eqs.push_back({Eq::Electron, 0});
        cols.push_back(eCol());
        eqs.push_back({Eq::Water, 0});
        cols.push_back(waterCol());
        // Fixed transfers are written into x_ so that targets see them; only in-contact phases add
        // an equation and a column.
        for (std::size_t p = 0; p < phases.size(); ++p) {
            PhaseTarget& t = phases[p];
            if (phaseState_[p] == 1)
                t.delta = t.moles;
            else if (phaseState_[p] == 2)
                t.delta = 0;
            else {
                eqs.push_back({Eq::Phase, static_cast<int>(p)});
                cols.push_back(phaseCol(static_cast<int>(p)));
            }
            x_[static_cast<std::size_t>(phaseCol(static_cast<int>(p)))] = t.delta;
        }
        speciate();
        polishElectron();
        if (!newton(eqs, cols))
            return false;
        for (std::size_t p = 0; p < phases.size(); ++p)
            phases[p].delta = x_[static_cast<std::size_t>(phaseCol(static_cast<int>(p)))];
        // No change of contact means the set is final and the solve succeeds.
        if (!reviseActivePhases())
            return true;
    }
    return false;
}

// Which phases the start shows on which side of their target: one that would precipitate
// starts in contact unless it may only dissolve, then it starts held at zero. The revision
// after each pass still decides.
void Equilibrium::guessContacts()
{
    for (std::size_t p = 0; p < phases_->size(); ++p) {
        const PhaseTarget& t = (*phases_)[p];
        // Only a phase above its target by more than the margin is touched; the rest keep their
        // starting state.
        if (phaseNu_[p].empty() || phaseSaturation(p) <= t.si + siMargin)
            continue;
        phaseState_[p] = t.dissolveOnly ? 2 : 0;
    }
}

// Returns whether any phase changed state. An in-contact phase that dissolved more than it has
// becomes fully dissolved; one moving against its only allowed direction is held at zero. A phase
// out of contact reopens when its saturation index passes the target by more than the margin in a
// direction it may move.
bool Equilibrium::reviseActivePhases()
{
    bool changed = false;
    for (std::size_t p = 0; p < phases_->size(); ++p) {
        PhaseTarget& t = (*phases_)[p];
        int& state = phaseState_[p];
        if (phaseNu_[p].empty())
            continue;
        if (state == 0) {
            if (t.delta > t.moles) {
                state = 1;
                changed = true;
            } else if ((t.dissolveOnly && t.delta < 0) || (t.precipitateOnly && t.delta > 0)) {
                state = 2;
                changed = true;
            }
            continue;
        }
        const double si = phaseSaturation(p);
        const bool wantsToPrecipitate = si > t.si + siMargin;
        const bool wantsToDissolve = si < t.si - siMargin;
        const bool reopen = state == 1 ? wantsToPrecipitate && !t.dissolveOnly
                                       : (wantsToPrecipitate && !t.dissolveOnly) ||
                                             (wantsToDissolve && t.moles > 0 && !t.precipitateOnly);
        if (reopen) {
            state = 0;
            changed = true;
        }
    }
    return changed;
}

// Moles of oxygen per mole of phase, read off a scratch composition.
double Equilibrium::phaseOxygen(const Phase& p) const
{
    Composition c;
    c.totals.assign(db_.elements().size(), 0.0);
    addToComposition(p.nu, 1.0, c);
    return c.totalO;
}

// Adds moles of each basis entry: an element counts its master atoms and the H, O and charge of
// its master species; H+ adds hydrogen and charge; water 2 H and 1 O; any other entry subtracts
// charge. Water coefficient 2 at 0.5 moles adds 2 H and 1 O.
void Equilibrium::addToComposition(const SparseVector& nu, double moles, Composition& c) const
{
    for (const auto& entry : nu) {
        const double n = entry.second * moles;
        if (entry.first < db_.hydrogenIon()) {
            const Element& el = db_.elements()[static_cast<std::size_t>(entry.first)];
            c.totals[static_cast<std::size_t>(entry.first)] += n * el.masterAtoms;
            c.totalH += n * el.masterHydrogen;
            c.totalO += n * el.masterOxygen;
            c.cb += n * el.masterCharge;
        } else if (entry.first == db_.hydrogenIon()) {
            c.totalH += n;
            c.cb += n;
        } else if (entry.first == db_.water()) {
            c.totalH += 2 * n;
            c.totalO += n;
        } else {
            c.cb -= n;
        }
    }
}

double Equilibrium::electronExcess(const Composition& c) const
{
    // Electron surplus from the totals: one mole of pure water, H 2, O 1, charge 0, gives zero.
    double e = c.totalH - 2 * c.totalO - c.cb;
    for (std::size_t j = 0; j < c.totals.size(); ++j)
        e -= c.totals[j] * db_.elements()[j].redoxWeight;
    return e;
}

Composition Equilibrium::composition() const
{
    return result_;
}

// A reaction's composition is the content plus every phase's transfer; an initial solution's is
// built from molalities times the water mass, with hydrogen, oxygen and charge summed over the
// solvent and every species.
Composition Equilibrium::computeComposition() const
{
    if (!initialMode_) {
        Composition c = content_;
        for (const PhaseTarget& t : *phases_)
            addToComposition(t.phase->nu, t.delta, c);
        return c;
    }
    Composition c;
    const double W = spec_.water;
    c.totals.assign(db_.elements().size(), 0.0);
    for (std::size_t e = 0; e < c.totals.size(); ++e)
        c.totals[e] = spec_.molality[e] * W;
    c.totalH = 2 * W / waterMolarMass_;
    c.totalO = W / waterMolarMass_;
    for (const ActiveSpecies& a : species_) {
        c.totalH += a.species->hydrogen * a.m * W;
        c.totalO += a.species->oxygen * a.m * W;
        c.cb += a.species->charge * a.m * W;
    }
    return c;
}

double Equilibrium::pH() const
{
    return -x_[static_cast<std::size_t>(hCol())] / ln10;
}

double Equilibrium::pe() const
{
    return -x_[static_cast<std::size_t>(eCol())] / ln10;
}

double Equilibrium::totalMolality(int element) const
{
    if (element < 0)
        return 0;
    // A negative index, an element the database lacks, reads as zero.
    return result_.totals[static_cast<std::size_t>(element)] / (initialMode_ ? spec_.water : waterMass());
}

// A redox state sums the species on its element's column whose electrons per atom, nuE over the
// coefficient, match the state within 1e-9; a name that is no redox state is read as an element
// total.
double Equilibrium::totalMolality(const std::string& name) const
{
    const RedoxState* state = db_.redoxState(name);
    if (!state)
        return totalMolality(db_.elementIndex(name));
    const int col = colOfBasis_[static_cast<std::size_t>(state->element)];
    if (col < 0)
        return 0;
    const double atoms = db_.elements()[static_cast<std::size_t>(state->element)].masterAtoms;
    double total = 0;
    for (const ActiveSpecies& a : species_)
        for (const auto& entry : a.nu)
            if (entry.first == col && std::fabs(a.nuE / entry.second - state->electronsPerAtom) < 1e-9)
                total += entry.second * atoms * a.m;
    return total;
}

double Equilibrium::molality(const std::string& name) const
{
    for (const ActiveSpecies& a : species_)
        if (a.species->name == name)
            return a.m;
    return 0;
}

double Equilibrium::logActivity(const std::string& name) const
{
    // Water's activity is aw_, not a species molality.
    if (name == "H2O")
        return std::log10(aw_);
    for (const ActiveSpecies& a : species_)
        if (a.species->name == name)
            return a.m > 0 ? std::log10(a.m) + a.logGamma : absent;
    return absent;
}

// Per-kg total of the element on a column over every species, used to recover an alkalinity-fitted
// total.
double Equilibrium::columnTotal(int col) const
{
    const double atoms = db_.elements()[static_cast<std::size_t>(elemOfCol_[static_cast<std::size_t>(col)])].masterAtoms;
    double total = 0;
    for (const ActiveSpecies& a : species_)
        for (const auto& entry : a.nu)
            if (entry.first == col)
                total += entry.second * atoms * a.m;
    return total;
}

double Equilibrium::logActivityOfColumn(int col) const
{
    return col == waterCol() ? std::log10(aw_) : x_[static_cast<std::size_t>(col)] / ln10;
}

// Saturation index = -log K + the sum of nu log10 a, over the phase's compacted columns.
double Equilibrium::phaseSaturation(std::size_t p) const
{
    double si = -phaseLogK_[p];
    for (const auto& entry : phaseNu_[p])
        si += entry.second * logActivityOfColumn(entry.first);
    return si;
}

double Equilibrium::saturationIndex(const Phase& phase) const
{
    bool ok = true;
    const auto nu = compact(phase.nu, ok);
    if (!ok)
        return absent;
    // Uses the temperature of the last setup; a phase needing an absent column returns the absent
    // value above.
    double si = -phase.logK.at(tempC_ + 273.15);
    for (const auto& entry : nu)
        si += entry.second * logActivityOfColumn(entry.first);
    return si;
}

double Equilibrium::alkalinity() const
{
    // Per-kg sum of each species' alkalinity times its molality.
    double alk = 0;
    for (const ActiveSpecies& a : species_)
        alk += a.species->alkalinity * a.m;
    return alk;
}

} // namespace geochem
