/*
 * Builds the thermodynamic database from parsed input lines in two passes. load walks the lines
 * block by block and collects master species, species and phase reactions with their options, plus
 * rate text, into definition records. Only if that pass adds no error does compile turn the
 * records into elements, species and phases whose reactions are rewritten over a basis of the
 * primary masters followed by H+, e- and H2O. resolve does the rewriting recursively and memoizes
 * results in resolved_, which species, redox states and phases all share. The lookups and
 * formulaBasis then answer queries against the compiled tables.
 */
#include "Database.hpp"

#include "Text.hpp"

#include <cmath>

namespace geochem {

namespace {

// The first eight names are the options readReactionOption acts on, by position: 0 and 1 set
// logK25, 2 and 3 the enthalpy, 4 to 6 an analytic expression and 7 the gamma parameters. Every
// later index falls to the default case and is accepted with no effect, so reordering this list
// changes which option does what.
const std::vector<const char*> reactionOptions = {"log_k", "logk", "delta_h", "deltah", "analytic",
                                                   "analytical_expression", "a_e", "gamma",
                                                   // read and ignored:
                                                   "vm", "t_c", "p_c", "omega", "dw", "viscosity", "erm_ddl",
                                                   "llnl_gamma", "co2_llnl_gamma", "no_check", "mole_balance",
                                                   "activity_water", "add_logk", "add_constant", "millero"};

// Options gathered for one species or phase while its block is read. They are turned into a LogK
// and gamma fields only after all lines are seen, so options may come in any order after the
// reaction.
struct ReactionData {
    double logK25 = 0;
    double deltaH = 0; // J/mol
    bool hasAnalytic = false;
    LogK analytic;
    bool hasGamma = false;
    double a = 0, b = 0;

    // An analytic expression, once any option set one, wins over logK25 and deltaH; otherwise
    // those two feed the van't Hoff form.
    LogK logK() const { return hasAnalytic ? analytic : LogK::vantHoff(logK25, deltaH); }
};

// Joules per unit of the enthalpy value, chosen by the prefix of the word after the number. For
// example, "-delta_h -2.5 kcal" gives -2.5 * 4184 = -10460 J/mol. A missing or unrecognised unit
// counts as kJ.
double enthalpyUnit(const std::vector<std::string>& tokens)
{
    if (tokens.size() < 3)
        return 1000.0;
    const std::string unit = lower(tokens[2]);
    if (unit.rfind("kcal", 0) == 0)
        return 4184.0;
    if (unit.rfind("cal", 0) == 0)
        return 4.184;
    if (unit.rfind("kj", 0) == 0)
        return 1000.0;
    if (unit.rfind("j", 0) == 0)
        return 1.0;
    return 1000.0;
}

// Applies one option line of a species or phase; false for an unreadable value.
bool readReactionOption(int option, const std::vector<std::string>& tokens, ReactionData& data)
{
    double value = 0;
    switch (option) {
    case 0:
    case 1:
        return tokens.size() > 1 && toNumber(tokens[1], data.logK25);
    case 2:
    case 3:
        if (tokens.size() < 2 || !toNumber(tokens[1], value))
            return false;
        data.deltaH = value * enthalpyUnit(tokens);
        return true;
    case 4:
    case 5:
    case 6:
        // Each analytic option replaces any earlier expression completely. Token i goes to a[i -
        // 1], at most six are read, extra tokens are ignored and coefficients not on the line stay
        // zero.
        data.hasAnalytic = true;
        data.analytic = LogK();
        for (std::size_t i = 1; i < tokens.size() && i <= 6; ++i)
            if (!toNumber(tokens[i], data.analytic.a[i - 1]))
                return false;
        return true;
    case 7:
        data.hasGamma = true;
        // Both a and b are required. hasGamma is set even when reading fails, but the caller then
        // reports the line.
        return tokens.size() > 2 && toNumber(tokens[1], data.a) && toNumber(tokens[2], data.b);
    default:
        return true;
    }
}

// Options may omit the hyphen only when spelled out in full.
bool isOptionLine(const std::vector<std::string>& tokens)
{
    // Only the first character of the first token is checked, so that token must be non-empty. A
    // leading hyphen marks an option whatever follows it.
    if (tokens[0][0] == '-')
        return true;
    const std::string word = lower(tokens[0]);
    for (const char* name : reactionOptions)
        if (word == name)
            return true;
    return false;
}

} // namespace

// Resets the whole database first. Messages already in errors are kept, and success depends only
// on whether this call appended any. compile runs only when the reading pass appended none, and
// compile's own messages also count against success.
bool Database::load(const std::vector<InputLine>& lines, std::vector<std::string>& errors)
{
    *this = Database();
    const std::size_t errorsBefore = errors.size();
    std::string block;
    std::map<std::string, ReactionData> speciesData;
    std::vector<ReactionData> phaseData;
    std::string currentSpecies;
    // Points at the RATES entry now receiving numbered lines. It is cleared at each keyword and by
    // -end, so stray numbered lines are dropped.
    RateText* rate = nullptr;
    for (const InputLine& line : lines) {
        const std::string keyword = keywordOf(line.tokens[0]);
        // Any keyword starts a new block and ends the current species and rate. Blocks other than
        // the four handled below are passed over line by line.
        if (!keyword.empty()) {
            block = keyword;
            currentSpecies.clear();
            rate = nullptr;
            continue;
        }
        if (block == "SOLUTION_MASTER_SPECIES") {
            readMasters(line, errors);
        } else if (block == "SOLUTION_SPECIES") {
            // A line with '=' that is not an option is a new reaction, and the species it defines
            // is its first product term. A redefinition keeps its first place in speciesOrder_ but
            // replaces the equation and discards options read for the earlier one.
            if (line.text.find('=') != std::string::npos && !isOptionLine(line.tokens)) {
                ReactionEquation eq;
                if (!parseEquation(line.text, eq)) {
                    errors.push_back("Could not read species reaction, " + line.text);
                    // Clearing currentSpecies means options following an unreadable reaction are
                    // skipped silently instead of landing on the previous species.
                    currentSpecies.clear();
                    continue;
                }
                currentSpecies = eq.rhs[0].species;
                if (!speciesDefs_.count(currentSpecies))
                    speciesOrder_.push_back(currentSpecies);
                speciesDefs_[currentSpecies].eq = eq;
                speciesData[currentSpecies] = ReactionData();
            } else if (!currentSpecies.empty() &&
                       !readReactionOption(matchOption(line.tokens[0], reactionOptions), line.tokens,
                                           speciesData[currentSpecies])) {
                errors.push_back("Could not read option for species " + currentSpecies + ", " + line.text);
            }
        } else if (block == "PHASES") {
            // Options are tested first, so an option line containing '=' is still an option. A
            // bare name line starts a phase, and phaseData grows in step with phaseDefs_ so both
            // share indices.
            if (isOptionLine(line.tokens)) {
                if (!phaseDefs_.empty() &&
                    !readReactionOption(matchOption(line.tokens[0], reactionOptions), line.tokens,
                                        phaseData.back()))
                    errors.push_back("Could not read option for phase " + phaseDefs_.back().name + ", " +
                                     line.text);
            } else if (line.text.find('=') != std::string::npos) {
                // An equation before any phase name, or one that fails to parse, is an error. A
                // later equation for the same phase parses into the same record.
                if (phaseDefs_.empty() || !parseEquation(line.text, phaseDefs_.back().eq))
                    errors.push_back("Could not read phase reaction, " + line.text);
            } else {
                phaseDefs_.push_back({line.tokens[0], {}, {}});
                phaseData.emplace_back();
            }
        } else if (block == "RATES") {
            const std::string first = lower(line.tokens[0]);
            // -start is ignored and -end closes the rate. A line starting with a digit is a
            // program line of the open rate, and any other line names a new rate, using its whole
            // text.
            if (first == "-start" || first == "-end") {
                if (first == "-end")
                    rate = nullptr;
            } else if (std::isdigit(static_cast<unsigned char>(first[0]))) {
                if (rate)
                    rate->lines.push_back(line.text);
            } else {
                rates_.push_back({line.text, {}});
                rate = &rates_.back();
            }
        }
    }
    // Options are applied only here, after every line, so the choice between analytic and van't
    // Hoff log K sees all options of a species.
    for (auto& entry : speciesData) {
        SpeciesDef& def = speciesDefs_[entry.first];
        def.logK = entry.second.logK();
        def.hasGamma = entry.second.hasGamma;
        def.a = entry.second.a;
        def.b = entry.second.b;
    }
    for (std::size_t i = 0; i < phaseDefs_.size(); ++i)
        phaseDefs_[i].logK = phaseData[i].logK();
    if (errors.size() == errorsBefore)
        compile(errors);
    return errors.size() == errorsBefore;
}

// A master line needs element, species, alkalinity and formula, plus an optional gram formula
// weight. An unreadable weight leaves gfw at 0, which keeps the element out of elementWeights_.
bool Database::readMasters(const InputLine& line, std::vector<std::string>& errors)
{
    const auto& t = line.tokens;
    MasterDef def;
    if (t.size() < 4 || !toNumber(t[2], def.alkalinity)) {
        errors.push_back("Could not read master species, " + line.text);
        return false;
    }
    def.element = t[0];
    def.species = canonicalSpecies(t[1]);
    def.gfwFormula = t[3];
    if (t.size() > 4)
        toNumber(t[4], def.gfw);
    masterDefs_.push_back(def);
    return true;
}

// Order matters here. Atomic weights are needed before the alkalinity and formula weights,
// elements fix the basis size before any species is resolved, and species are resolved before
// redox states and phases, which reuse the memoized results.
bool Database::compile(std::vector<std::string>& errors)
{
    for (const MasterDef& m : masterDefs_)
        if (m.element.find('(') == std::string::npos && m.gfw > 0)
            elementWeights_[m.element] = m.gfw;
    for (const MasterDef& m : masterDefs_)
        if (m.element == "Alkalinity")
            alkalinityWeight_ = formulaWeight(m.gfwFormula);
    // Each remaining master becomes one element, and its index is also its basis index. H, O, E,
    // Alkalinity and valence states get no element.
    for (const MasterDef& m : masterDefs_) {
        if (m.element.find('(') != std::string::npos || m.element == "H" || m.element == "O" ||
            m.element == "E" || m.element == "Alkalinity")
            continue;
        Formula master;
        if (!parseFormula(m.species, master)) {
            errors.push_back("Could not read master species " + m.species);
            continue;
        }
        Element e;
        e.name = m.element;
        e.master = m.species;
        e.alkalinity = m.alkalinity;
        double weight = 0;
        // The formula column is either a number, used directly as the weight, or a formula weighed
        // with elementWeights_.
        e.formulaWeight = toNumber(m.gfwFormula, weight) ? weight : formulaWeight(m.gfwFormula);
        e.masterAtoms = master.atoms.count(m.element) ? master.atoms[m.element] : 1;
        e.masterHydrogen = master.atoms["H"];
        e.masterOxygen = master.atoms["O"];
        e.masterCharge = master.charge;
        // For CO3-2 with h = 0, o = 3, z = -2 and one C atom, this is (0 - 6 + 2) / 1 = -4.
        e.redoxWeight = (e.masterHydrogen - 2 * e.masterOxygen - e.masterCharge) / e.masterAtoms;
        basisIndex_[m.species] = static_cast<int>(elements_.size());
        elements_.push_back(e);
    }
    // The three fixed basis species follow the elements: with n elements, H+ is n, e- is n + 1 and
    // H2O is n + 2.
    basisIndex_["H+"] = hydrogenIon();
    basisIndex_["e-"] = electron();
    basisIndex_["H2O"] = water();
    // Species are compiled in first-definition order. H2O and e- are basis species and get no
    // Species entry, and a species that fails to resolve or parse is reported and skipped while
    // the rest continue.
    for (const std::string& name : speciesOrder_) {
        if (name == "H2O" || name == "e-")
            continue;
        Resolved r;
        Formula formula;
        if (!resolve(name, r, 0, errors))
            continue;
        if (!parseFormula(name, formula)) {
            errors.push_back("Could not read species formula " + name);
            continue;
        }
        const SpeciesDef& def = speciesDefs_[name];
        Species s;
        s.name = name;
        s.charge = formula.charge;
        s.hydrogen = formula.atoms["H"];
        s.oxygen = formula.atoms["O"];
        s.alkalinity = speciesAlkalinity(name, 0);
        s.nu = sparse(r.nu);
        s.logK = r.logK;
        // An explicit gamma option gives WATEQ coefficients. Without one, charged species use
        // Davies and neutral ones the Neutral kind.
        s.gamma = def.hasGamma ? GammaKind::Wateq : (s.charge != 0 ? GammaKind::Davies : GammaKind::Neutral);
        s.ionSize = def.a;
        s.extraB = def.b;
        species_.push_back(s);
    }
    // Masters named like Fe(3) become redox states. The substring strips the parentheses on the
    // assumption that the name ends in ')'. A state whose base element has no primary master, or
    // whose species does not resolve, is skipped with no message.
    for (const MasterDef& m : masterDefs_) {
        RedoxState state;
        const auto open = m.element.find('(');
        Resolved r;
        if (open == std::string::npos || !toNumber(m.element.substr(open + 1, m.element.size() - open - 2), state.valence))
            continue;
        state.element = elementIndex(m.element.substr(0, open));
        std::vector<std::string> ignored;
        if (state.element < 0 || !resolve(m.species, r, 0, ignored))
            continue;
        const double atoms = r.nu[static_cast<std::size_t>(state.element)];
        // For example, if Fe+3 resolves to Fe+2 with nu(e-) = -1, this gives -1 / 1 = -1.
        state.electronsPerAtom = atoms != 0 ? r.nu[static_cast<std::size_t>(electron())] / atoms : 0;
        redoxStates_.push_back(state);
    }
    // A phase's first reactant is its own formula. Its dissolution in the basis is the remaining
    // terms: products added and the other reactants subtracted.
    for (const PhaseDef& def : phaseDefs_) {
        Phase p;
        p.name = def.name;
        if (def.eq.lhs.empty() || !parseFormula(def.eq.lhs[0].species, p.formula)) {
            errors.push_back("Could not read formula of phase " + def.name);
            continue;
        }
        std::vector<double> nu(static_cast<std::size_t>(basisSize()), 0.0);
        p.logK = def.logK;
        bool ok = true;
        // Each term's log K moves into the phase's with its coefficient: a product's is subtracted
        // and a reactant's added, because a species' log a is its logK plus its basis terms. The
        // first failure sets ok to false and stops further terms.
        auto addTerms = [&](const std::vector<ReactionTerm>& terms, std::size_t from, double sign) {
            for (std::size_t i = from; i < terms.size() && ok; ++i) {
                Resolved r;
                ok = resolve(terms[i].species, r, 0, errors);
                for (std::size_t b = 0; ok && b < nu.size(); ++b)
                    nu[b] += sign * terms[i].coef * r.nu[b];
                p.logK.add(r.logK, -sign * terms[i].coef);
            }
        };
        addTerms(def.eq.rhs, 0, 1.0);
        addTerms(def.eq.lhs, 1, -1.0);
        if (!ok)
            continue;
        p.nu = sparse(nu);
        // Names are indexed in lower case so that lookup ignores case. A later phase with the same
        // name takes over the index.
        phaseIndex_[lower(p.name)] = static_cast<int>(phases_.size());
        phases_.push_back(p);
    }
    return true;
}

// Expresses name over the basis species with a matching log K. A species S defined by own S + sum
// rhs_i = sum lhs_j equals (sum lhs_j - sum rhs_i) / own. So each term is scaled by its
// coefficient over own, and the defining log K by 1 / own. For example, "CO3-2 + H+ = HCO3-" gives
// nu(CO3-2) = 1 and nu(H+) = 1.
bool Database::resolve(const std::string& name, Resolved& out, int depth, std::vector<std::string>& errors)
{
    // Results are memoized by name, basis species included. Only successes are stored, so a
    // failing name is tried and reported again on each call.
    auto memo = resolved_.find(name);
    if (memo != resolved_.end()) {
        out = memo->second;
        return true;
    }
    out.nu.assign(static_cast<std::size_t>(basisSize()), 0.0);
    out.logK = LogK();
    auto basis = basisIndex_.find(name);
    if (basis != basisIndex_.end()) {
        out.nu[static_cast<std::size_t>(basis->second)] = 1;
        resolved_[name] = out;
        return true;
    }
    auto def = speciesDefs_.find(name);
    // A depth above 20 is treated like a missing definition, which ends circular definitions. Only
    // the innermost failure adds a message; callers above it just return false.
    if (def == speciesDefs_.end() || depth > 20) {
        errors.push_back("Species not defined or defined circularly, " + name);
        return false;
    }
    const ReactionEquation& eq = def->second.eq;
    const double own = eq.rhs[0].coef;
    out.logK.add(def->second.logK, 1.0 / own);
    auto addTerms = [&](const std::vector<ReactionTerm>& terms, std::size_t from, double sign) {
        for (std::size_t i = from; i < terms.size(); ++i) {
            Resolved r;
            if (!resolve(terms[i].species, r, depth + 1, errors))
                return false;
            for (std::size_t b = 0; b < out.nu.size(); ++b)
                out.nu[b] += sign * terms[i].coef / own * r.nu[b];
            out.logK.add(r.logK, sign * terms[i].coef / own);
        }
        return true;
    };
    if (!addTerms(eq.lhs, 0, 1.0) || !addTerms(eq.rhs, 1, -1.0))
        return false;
    resolved_[name] = out;
    return true;
}

// Entries with magnitude up to 1e-12 are dropped so that rounding residue from resolving does not
// show up as a basis term. Indices stay ascending.
SparseVector Database::sparse(const std::vector<double>& dense) const
{
    SparseVector result;
    for (std::size_t i = 0; i < dense.size(); ++i)
        if (std::fabs(dense[i]) > 1e-12)
            result.emplace_back(static_cast<int>(i), dense[i]);
    return result;
}

// Follows the same recursion as resolve. A master species returns its own value, a defined species
// combines its reaction terms divided by the own coefficient, and an unknown name or a depth
// beyond 20 counts as 0. If CO3-2 had 2 and H+ had -1, HCO3- would get (2 - 1) / 1 = 1.
double Database::speciesAlkalinity(const std::string& name, int depth) const
{
    for (const MasterDef& m : masterDefs_)
        if (m.species == name)
            return m.alkalinity;
    auto def = speciesDefs_.find(name);
    if (def == speciesDefs_.end() || depth > 20)
        return 0;
    const ReactionEquation& eq = def->second.eq;
    double alk = 0;
    for (const ReactionTerm& t : eq.lhs)
        alk += t.coef * speciesAlkalinity(t.species, depth + 1);
    for (std::size_t i = 1; i < eq.rhs.size(); ++i)
        alk -= eq.rhs[i].coef * speciesAlkalinity(eq.rhs[i].species, depth + 1);
    return alk / eq.rhs[0].coef;
}

int Database::elementIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The valence must match a stored state exactly as a double. An element with no primary master
// gives index -1, which no stored state carries.
const RedoxState* Database::redoxState(const std::string& name) const
{
    const auto open = name.find('(');
    double valence = 0;
    if (open == std::string::npos || name.back() != ')' ||
        !toNumber(name.substr(open + 1, name.size() - open - 2), valence))
        return nullptr;
    const int element = elementIndex(name.substr(0, open));
    for (const RedoxState& state : redoxStates_)
        if (state.element == element && state.valence == valence)
            return &state;
    return nullptr;
}

const Phase* Database::phase(const std::string& name) const
{
    auto it = phaseIndex_.find(lower(name));
    return it == phaseIndex_.end() ? nullptr : &phases_[static_cast<std::size_t>(it->second)];
}

// Atoms without a known weight add nothing, so an unknown symbol lowers the weight rather than
// failing. An unreadable formula weighs 0.
double Database::formulaWeight(const std::string& text) const
{
    Formula formula;
    if (!parseFormula(text, formula))
        return 0;
    double weight = 0;
    for (const auto& atom : formula.atoms) {
        auto it = elementWeights_.find(atom.first);
        weight += atom.second * (it == elementWeights_.end() ? 0.0 : it->second);
    }
    return weight;
}

double Database::waterMolarMass() const
{
    const double weight = formulaWeight("H2O");
    // Converts grams to kilograms. Falls back to 0.018015 only when neither H nor O has a weight.
    return weight > 0 ? weight / 1000.0 : 0.018015;
}

// Each element's atoms become n = atoms / masterAtoms units of its primary master, and the O and H
// those masters carry are subtracted. Leftover O becomes H2O, H left after the water's becomes H+,
// and e- balances the charge. For CO2 with master CO3-2: n = 1, water = 2 - 3 = -1, protons = 0 -
// 2(-1) = 2, e- = -2 + 2 - 0 = 0, so CO2 = CO3-2 + 2 H+ - H2O.
bool Database::formulaBasis(const Formula& formula, SparseVector& nu) const
{
    std::vector<double> dense(static_cast<std::size_t>(basisSize()), 0.0);
    double water = formula.atoms.count("O") ? formula.atoms.at("O") : 0.0;
    double hydrogen = formula.atoms.count("H") ? formula.atoms.at("H") : 0.0;
    double charge = 0;
    for (const auto& atom : formula.atoms) {
        if (atom.first == "H" || atom.first == "O")
            continue;
        const int e = elementIndex(atom.first);
        // Fails for any element without a primary master, including names present only as valence
        // states.
        if (e < 0)
            return false;
        const Element& el = elements_[static_cast<std::size_t>(e)];
        const double n = atom.second / el.masterAtoms;
        dense[static_cast<std::size_t>(e)] = n;
        water -= n * el.masterOxygen;
        hydrogen -= n * el.masterHydrogen;
        charge += n * el.masterCharge;
    }
    const double protons = hydrogen - 2 * water;
    dense[static_cast<std::size_t>(this->water())] = water;
    dense[static_cast<std::size_t>(hydrogenIon())] = protons;
    dense[static_cast<std::size_t>(electron())] = charge + protons - formula.charge;
    nu = sparse(dense);
    return true;
}

} // namespace geochem
