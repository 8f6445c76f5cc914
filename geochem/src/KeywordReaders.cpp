// The readers of the input keywords (members of Engine).
#include "Engine.hpp"

#include "RawBlocks.hpp"
#include "Text.hpp"

#include <cmath>
#include <cstdlib>

namespace geochem {

namespace {

// A finite number: "nan" and "inf" are no input values.
bool numberAt(const InputLine& line, std::size_t index, double& value)
{
    return index < line.tokens.size() && toNumber(line.tokens[index], value) && std::isfinite(value);
}

// A list option's words, or the words of a continuation line.
std::vector<std::string> listWords(const InputLine& line, bool continuation)
{
    return std::vector<std::string>(line.tokens.begin() + (continuation ? 0 : 1), line.tokens.end());
}

// Clears the list and reads the indices from the token after the option word; when that leaves the
// list empty, entity 1 is used, so a bare "-solution" line gives {1}.
bool entityList(const InputLine& line, std::vector<int>& list)
{
    list.clear();
    if (!readIndexList(line.tokens, 1, list))
        return false;
    if (list.empty())
        list.push_back(1);
    return true;
}

// The one message for an index list that cannot be read, used by RUN_CELLS and DUMP.
const char* const notAnIndexList = "Expected single number or range of numbers.";

} // namespace

// Each body line is taken to have at least one token, since tokens[0] is read without a check. A
// line is read as alkalinity, then as an element total, then as an option. The solution is added
// to sim only after every line has passed, so a failing line adds nothing.
bool Engine::readSolution(int n, LineRange body, Simulation& sim)
{
    static const std::vector<const char*> options = {"temp", "temperature", "ph", "pe", "density",
                                                     "units", "redox", "water"};
    SolutionInput in;
    for (const InputLine& line : body) {
        const std::string& first = line.tokens[0];
        // Option tokens are excluded, so only the bare words "Alkalinity" and "Alk" land here. For
        // example, "Alk 2.5 as HCO3" sets alkalinity 2.5 with alkalinityAs "HCO3".
        if (!isOptionToken(first) && (equalsNoCase(first, "Alkalinity") || equalsNoCase(first, "Alk"))) {
            if (!numberAt(line, 1, in.alkalinity))
                return unknownOption("SOLUTION", line);
            in.hasAlkalinity = true;
            if (line.tokens.size() > 3 && equalsNoCase(line.tokens[2], "as"))
                in.alkalinityAs = line.tokens[3];
            continue;
        }
        // An element line is "name value" or "name value as formula"; any other third token is
        // rejected. For example, "Ca 1.2 mmol" fails while "Ca 1.2 as CaCO3" is kept.
        if (!isOptionToken(first) && elementNamed(first) >= 0) {
            SolutionInput::Entry entry;
            entry.element = first;
            if (!numberAt(line, 1, entry.value))
                return unknownOption("SOLUTION", line);
            if (line.tokens.size() > 3 && equalsNoCase(line.tokens[2], "as"))
                entry.as = line.tokens[3];
            else if (line.tokens.size() > 2)
                return unknownOption("SOLUTION", line);
            if (entry.value > 0) // zero and below: none of the element
                in.entries.push_back(entry);
            continue;
        }
        // Options 0 and 1 are two names for the same temperature. An unmatched word falls to
        // default.
        const int option = matchOption(first, options);
        bool ok = true;
        switch (option) {
        case 0:
        case 1: ok = numberAt(line, 1, in.tempC); break;
        case 2:
            ok = numberAt(line, 1, in.pH);
            // pHCharge is set only when the third token is "charge", as in "pH 7 charge".
            in.pHCharge = line.tokens.size() > 2 && equalsNoCase(line.tokens[2], "charge");
            break;
        case 3: ok = numberAt(line, 1, in.pe); break;
        case 4: ok = numberAt(line, 1, in.density); break;
        // The units word is stored as given; it is not checked here.
        case 5: ok = line.tokens.size() > 1; if (ok) in.units = line.tokens[1]; break;
        // redox accepts only "pe" as its value and stores nothing.
        case 6: ok = line.tokens.size() > 1 && equalsNoCase(line.tokens[1], "pe"); break;
        case 7: ok = numberAt(line, 1, in.water) && in.water > 0; break;
        default:
            // An option-like token is an unknown option; any other word is reported as an element
            // the database lacks.
            if (isOptionToken(first))
                return unknownOption("SOLUTION", line);
            fail("Could not find element in database, " + first + ".");
            return false;
        }
        if (!ok)
            return unknownOption("SOLUTION", line);
    }
    // Solutions go to the simulation's list, not into state_ as the other keywords' entities do.
    sim.solutions.emplace_back(n, in);
    return true;
}

// Edits solution n in state_ in place, line by line, so a line that fails leaves the edits of the
// lines before it applied.
bool Engine::readSolutionModify(int n, LineRange body)
{
    static const std::vector<const char*> options = {"totals", "ph", "pe", "temp", "total_h",
                                                     "total_o", "cb", "mass_water"};
    auto it = state_.solutions.find(n);
    if (it == state_.solutions.end()) {
        fail("Solution " + std::to_string(n) + " not found for SOLUTION_MODIFY.");
        return false;
    }
    Solution& s = it->second;
    // After a -totals line, each non-option line sets one element total, until the next option
    // line.
    bool inTotals = false;
    for (const InputLine& line : body) {
        double value = 0;
        if (inTotals && !isOptionToken(line.tokens[0])) {
            // e is checked to be non-negative before it is cast to index the totals.
            const int e = elementNamed(line.tokens[0]);
            if (e < 0) {
                fail("Could not find element in database, " + line.tokens[0] + ".");
                return false;
            }
            if (!numberAt(line, 1, value))
                return unknownOption("SOLUTION_MODIFY", line);
            // A total below zero is kept: the reaction that uses the solution judges it.
            s.content.totals[static_cast<std::size_t>(e)] = value;
            continue;
        }
        const int option = matchOption(line.tokens[0], options);
        // Any other option ends the totals section.
        inTotals = option == 0;
        if (option == 0)
            continue;
        // Every option but totals needs a finite number right after it.
        if (option < 0 || !numberAt(line, 1, value))
            return unknownOption("SOLUTION_MODIFY", line);
        switch (option) {
        // The guess keeps ln of the H+ activity: pH 7 gives lnH = -7 × ln 10 ≈ -16.118.
        case 1: s.pH = value; s.guess.lnH = -value * std::log(10.0); break;
        // The same for the electron: pe 4 gives lnE ≈ -9.210.
        case 2: s.pe = value; s.guess.lnE = -value * std::log(10.0); break;
        case 3: s.tempC = value; break;
        case 4: s.content.totalH = value; break;
        case 5: s.content.totalO = value; break;
        case 6: s.content.cb = value; break;
        // Only option 7 (mass_water) reaches here, because a negative option was rejected above;
        // it sets both the water and its guess.
        default: s.water = value; s.guess.water = value; break;
        }
    }
    return true;
}

// Builds a fresh assemblage and puts it in place of any assemblage already numbered n.
bool Engine::readEquilibriumPhases(int n, LineRange body, Simulation& sim)
{
    // -dissolve_only and -precipitate_only belong to EQUILIBRIUM_PHASES_MODIFY only.
    static const std::vector<const char*> options = {"force_equality"};
    Assemblage a;
    for (const InputLine& line : body) {
        if (!isOptionToken(line.tokens[0])) {
            PhaseComponent c;
            c.name = line.tokens[0];
            if (!db_->phase(c.name)) {
                fail("Phase not found in database, " + c.name + ".");
                return false;
            }
            // A phase line is "name [si [moles]]". Values that are left out keep the
            // PhaseComponent defaults, and a fourth token is rejected.
            if ((line.tokens.size() > 1 && !numberAt(line, 1, c.si)) ||
                (line.tokens.size() > 2 && !numberAt(line, 2, c.moles)) || line.tokens.size() > 3)
                return unknownOption("EQUILIBRIUM_PHASES", line);
            a.components.push_back(c);
            continue;
        }
        bool value = false;
        // force_equality is accepted only after a phase line and with a valid switch value.
        if (matchOption(line.tokens[0], options) < 0 || a.components.empty() || !toSwitch(line.tokens, 1, value))
            return unknownOption("EQUILIBRIUM_PHASES", line);
    }
    state_.assemblages[n] = a;
    // A negative number means no assemblage has been chosen yet, so the first EQUILIBRIUM_PHASES
    // block of a simulation is the one it uses.
    if (sim.assemblage < 0)
        sim.assemblage = n;
    return true;
}

// Shared by the two *_MODIFY readers. Option 0 selects a component of entity n by name, and every
// other option goes through apply to the selected one. Edits are made in place, so a failure keeps
// the earlier edits.
template <class Entity, class Apply>
bool Engine::modifyComponents(const std::string& keyword, const std::string& noun, std::map<int, Entity>& entities,
                              int n, LineRange body, const std::vector<const char*>& options,
                              Apply apply)
{
    auto it = entities.find(n);
    if (it == entities.end()) {
        fail(noun + " " + std::to_string(n) + " not found for " + keyword + ".");
        return false;
    }
    // The pointer type that the entity's find returns, starting null until a component line
    // selects one.
    decltype(it->second.find("")) component = nullptr;
    for (const InputLine& line : body) {
        const int option = matchOption(line.tokens[0], options);
        if (option == 0) {
            // A component line without a name, or with a name that find does not match, leaves the
            // pointer null and fails.
            component = line.tokens.size() > 1 ? it->second.find(line.tokens[1]) : nullptr;
            if (!component) {
                fail("Component not found in " + keyword + " " + std::to_string(n) + ": " + line.text);
                return false;
            }
        } else if (option < 0 || !component) {
            return unknownOption(keyword, line);
        } else if (!apply(*component, option, line)) {
            return false;
        }
    }
    return true;
}

bool Engine::readEquilibriumPhasesModify(int n, LineRange body)
{
    static const std::vector<const char*> options = {"component", "si", "moles", "dissolve_only",
                                                     "precipitate_only", "force_equality"};
    // The lambda's option is the index into this options list; force_equality (5) reaches default
    // and changes nothing.
    return modifyComponents("EQUILIBRIUM_PHASES_MODIFY", "Equilibrium phases", state_.assemblages, n, body, options,
                            [this](PhaseComponent& c, int option, const InputLine& line) {
                                double value = 0;
                                switch (option) {
                                // options[option] names the option in the message, for example
                                // "Expected numeric value for si.".
                                case 1: return modifiedNumber(line, options[option], c.si);
                                case 2:
                                    if (!modifiedNumber(line, options[option], value))
                                        return false;
                                    // Negative moles are rejected, while a negative si is kept.
                                    if (value < 0)
                                        return unknownOption("EQUILIBRIUM_PHASES_MODIFY", line);
                                    c.moles = value;
                                    return true;
                                case 3: return modifiedSwitch(line, options[option], c.dissolveOnly);
                                case 4: return modifiedSwitch(line, options[option], c.precipitateOnly);
                                default: return true;
                                }
                            });
}

// A bare word starts a new component, and the options after it set that component; -steps belongs
// to the whole set and may come before any component.
bool Engine::readKinetics(int n, LineRange body, Simulation& sim)
{
    static const std::vector<const char*> options = {"formula", "m", "m0", "tol", "steps", "parms"};
    KineticSet k;
    for (const InputLine& line : body) {
        // A bare word that matches an option name is read as that option, not as a component name.
        if (!isOptionToken(line.tokens[0]) && matchOption(line.tokens[0], options) < 0) {
            k.components.push_back(KineticComponent());
            k.components.back().name = line.tokens[0];
            continue;
        }
        const int option = matchOption(line.tokens[0], options);
        if (option == 4) {
            // Every token after -steps must be a finite number; a -steps line with no numbers adds
            // nothing.
            for (std::size_t i = 1; i < line.tokens.size(); ++i) {
                double step = 0;
                if (!toNumber(line.tokens[i], step) || !std::isfinite(step))
                    return unknownOption("KINETICS", line);
                k.steps.push_back(step);
            }
            continue;
        }
        // Every option other than steps needs a component to apply to.
        if (option < 0 || k.components.empty())
            return unknownOption("KINETICS", line);
        KineticComponent& c = k.components.back();
        bool ok = true;
        switch (option) {
        case 0:
            c.formula.clear();
            // Each name may be followed by a coefficient. "-formula CaCO3 1 MgCO3 0.5" gives
            // (CaCO3,1),(MgCO3,0.5), and "-formula CaCO3 MgCO3" gives both coefficient 1; the else
            // branch restores 1 whatever toNumber left in coef.
            for (std::size_t i = 1; i < line.tokens.size(); ++i) {
                const std::string& name = line.tokens[i];
                double coef = 1;
                if (i + 1 < line.tokens.size() && toNumber(line.tokens[i + 1], coef))
                    ++i;
                else
                    coef = 1;
                c.formula.emplace_back(name, coef);
            }
            ok = !c.formula.empty();
            break;
        case 1: ok = numberAt(line, 1, c.m) && c.m >= 0; break;
        // m0Set records an explicit m0, so that the loop after the lines does not replace it.
        case 2: ok = numberAt(line, 1, c.m0); c.m0Set = ok; break;
        case 3: ok = numberAt(line, 1, c.tol) && c.tol > 0; break;
        // parms (5) takes any tokens and sets nothing.
        default: break;
        }
        if (!ok)
            return unknownOption("KINETICS", line);
    }
    // An unset m0 takes the final m; "-m 2" alone gives m0 2.
    for (KineticComponent& c : k.components)
        if (!c.m0Set)
            c.m0 = c.m;
    state_.kinetics[n] = k;
    if (sim.kinetics < 0)
        sim.kinetics = n;
    return true;
}

// Every value must be non-negative and tol must be above zero. Option 0 never reaches the lambda,
// so the null first slot of fields is not written.
bool Engine::readKineticsModify(int n, LineRange body)
{
    static const std::vector<const char*> options = {"component", "m", "m0", "tol"};
    return modifyComponents("KINETICS_MODIFY", "Kinetics", state_.kinetics, n, body, options,
                            [this](KineticComponent& c, int option, const InputLine& line) {
                                double value = 0;
                                if (!modifiedNumber(line, options[option], value))
                                    return false;
                                if (value < 0 || (option == 3 && value == 0))
                                    return unknownOption("KINETICS_MODIFY", line);
                                double* fields[] = {nullptr, &c.m, &c.m0, &c.tol};
                                *fields[option] = value;
                                return true;
                            });
}

// A plain line names a rate and makes it current; -start opens its program, and -end closes it and
// clears the current rate. A line starting with a digit is taken as program text even outside
// -start/-end, but it still needs a current rate.
bool Engine::readRates(LineRange body)
{
    RateEntry* rate = nullptr;
    bool program = false; // between -start and -end every line but an option is program text
    for (const InputLine& line : body) {
        // Lowering the first token lets "-START", "Start" and "start" all match.
        const std::string first = lower(line.tokens[0]);
        if (first == "-start" || first == "start") {
            if (!rate)
                return unknownOption("RATES", line);
            program = true;
            continue;
        }
        if (first == "-end" || first == "end") {
            rate = nullptr;
            program = false;
            continue;
        }
        if ((program && !isOptionToken(first)) || std::isdigit(static_cast<unsigned char>(first[0]))) {
            if (!rate)
                return unknownOption("RATES", line);
            // Program lines are kept as their whole text, not as tokens.
            rate->lines.push_back(line.text);
            continue;
        }
        // Inside a program, a line that is neither -end nor program text is rejected.
        if (program)
            return unknownOption("RATES", line);
        // Keyed by the whole name line lowered, so "Calcite" and "CALCITE" name the same rate. The
        // entry is reset, which drops any program read for it before.
        rate = &state_.rates[lower(line.text)];
        *rate = RateEntry{line.text, {}, nullptr};
    }
    return true;
}

// Marks the simulation as running cells. A start_time line must pass the same non-negative check
// as time_step, but only time_step is stored.
bool Engine::readRunCells(LineRange body, Simulation& sim)
{
    static const std::vector<const char*> options = {"cells", "time_step", "start_time"};
    sim.runCells = true;
    for (const InputLine& line : body) {
        const int option = matchOption(line.tokens[0], options);
        if (option == 0) {
            if (!readIndexList(line.tokens, 1, sim.cells)) {
                failInput(notAnIndexList);
                return false;
            }
            continue;
        }
        double value = 0;
        if (option < 0 || !numberAt(line, 1, value) || value < 0)
            return unknownOption("RUN_CELLS", line);
        if (option == 1)
            sim.timeStep = value;
    }
    return true;
}

// Builds a fresh definition that replaces state_.selected only when all lines pass. List options
// take their words from the option line and from the non-option lines that follow it.
bool Engine::readSelectedOutput(LineRange body)
{
    static const std::vector<const char*> options = {
        "file",  "reset",       "totals",         "molalities", "activities", "equilibrium_phases",
        "si",    "saturation_indices", "kinetic_reactants", "ph", "pe", "temperature", "alkalinity",
        "ionic_strength", "water", "simulation", "state", "solution", "distance", "time", "step",
        "high_precision", "selected_out"};
    SelectedOutputDef def;
    def.defined = true;
    std::vector<std::string>* list = nullptr;
    for (const InputLine& line : body) {
        if (list && !isOptionToken(line.tokens[0])) {
            const auto more = listWords(line, true);
            list->insert(list->end(), more.begin(), more.end());
            continue;
        }
        const int option = matchOption(line.tokens[0], options);
        // Reset on every option line, so continuation words only extend a list that was opened
        // just before.
        list = nullptr;
        // Indexed by option - 2; si and saturation_indices (6 and 7) both fill saturationIndices.
        std::vector<std::string>* lists[] = {&def.totals, &def.molalities, &def.activities, &def.phases,
                                             &def.saturationIndices, &def.saturationIndices, &def.kinetics};
        // Indexed by option - 9, from ph (9) to step (20).
        bool* switches[] = {&def.pH, &def.pe, &def.temp, &def.alk, &def.mu, &def.water, &def.sim,
                            &def.state, &def.soln, &def.dist, &def.time, &def.step};
        if (option == 0 && line.tokens.size() > 1) {
            // The file name is the rest of the line after the option word, trimmed, so "-file my
            // out.sel" keeps "my out.sel".
            def.file = trim(line.text.substr(line.tokens[0].size()));
        } else if (option == 1) {
            bool on = true;
            if (!toSwitch(line.tokens, 1, on))
                return unknownOption("SELECTED_OUTPUT", line);
            // reset sets all twelve column switches to one value.
            for (bool* s : {&def.sim, &def.state, &def.soln, &def.dist, &def.time, &def.step, &def.pH, &def.pe,
                            &def.temp, &def.alk, &def.mu, &def.water})
                *s = on;
        } else if (option >= 2 && option <= 8) {
            list = lists[option - 2];
            const auto more = listWords(line, false);
            list->insert(list->end(), more.begin(), more.end());
        } else if (option >= 9 && option <= 20) {
            if (!toSwitch(line.tokens, 1, *switches[option - 9]))
                return unknownOption("SELECTED_OUTPUT", line);
        } else if (option < 21) {
            return unknownOption("SELECTED_OUTPUT", line);
        }
    }
    state_.selected = def;
    return true;
}

// Marks the simulation to dump and fills its file name, append switch and the lists of entity
// numbers.
bool Engine::readDump(LineRange body, Simulation& sim)
{
    static const std::vector<const char*> options = {"file", "append", "solution", "equilibrium_phases",
                                                     "kinetics", "all"};
    sim.dump = true;
    for (const InputLine& line : body) {
        const int option = matchOption(line.tokens[0], options);
        bool ok = true;
        switch (option) {
        case 0:
            ok = line.tokens.size() > 1;
            if (ok)
                sim.dumpFile = trim(line.text.substr(line.tokens[0].size()));
            break;
        case 1: ok = toSwitch(line.tokens, 1, sim.dumpAppend); break;
        case 2:
        case 3:
        case 4: {
            std::vector<int>* lists[] = {&sim.dumpSolutions, &sim.dumpAssemblages, &sim.dumpKinetics};
            // entityList clears the list first, so a later line for the same kind replaces an
            // earlier one.
            if (!entityList(line, *lists[option - 2])) {
                failInput(notAnIndexList);
                return false;
            }
            break;
        }
        // Appends the numbers of every entity in state_ when this line is read; a later -solution,
        // -equilibrium_phases or -kinetics line still clears its own list.
        case 5:
            for (const auto& s : state_.solutions)
                sim.dumpSolutions.push_back(s.first);
            for (const auto& a : state_.assemblages)
                sim.dumpAssemblages.push_back(a.first);
            for (const auto& k : state_.kinetics)
                sim.dumpKinetics.push_back(k.first);
            break;
        default: ok = false; break;
        }
        if (!ok)
            return unknownOption("DUMP", line);
    }
    return true;
}

// Any keyword other than the first two is read as KINETICS_RAW. Entity n is replaced only when the
// reader succeeds; otherwise the reader's error text is reported.
bool Engine::readRaw(const std::string& keyword, int n, LineRange body)
{
    std::string error;
    bool ok = false;
    if (keyword == "SOLUTION_RAW") {
        Solution s;
        ok = readSolutionRaw(body, *db_, s, error);
        if (ok)
            state_.solutions[n] = s;
    } else if (keyword == "EQUILIBRIUM_PHASES_RAW") {
        Assemblage a;
        ok = readAssemblageRaw(body, a, error);
        if (ok)
            state_.assemblages[n] = a;
    } else {
        KineticSet k;
        ok = readKineticsRaw(body, k, error);
        if (ok)
            state_.kinetics[n] = k;
    }
    if (!ok)
        fail(error);
    return ok;
}

// A case-insensitive linear search that returns the first match, or null.
PhaseComponent* Assemblage::find(const std::string& name)
{
    for (PhaseComponent& c : components)
        if (equalsNoCase(c.name, name))
            return &c;
    return nullptr;
}

KineticComponent* KineticSet::find(const std::string& name)
{
    for (KineticComponent& c : components)
        if (equalsNoCase(c.name, name))
            return &c;
    return nullptr;
}

// The message names the option, as in "Expected numeric value for moles.".
bool Engine::modifiedNumber(const InputLine& line, const char* option, double& value)
{
    if (line.tokens.size() >= 2 && numberAt(line, 1, value))
        return true;
    failInput(std::string("Expected numeric value for ") + option + ".");
    return false;
}

// 0 or 1, read as an integer ("1.5" is 1).
bool Engine::modifiedSwitch(const InputLine& line, const char* option, bool& value)
{
    // A missing token reads as an empty word, which strtol cannot parse, so it fails. "2", "-1"
    // and "true" are rejected as well.
    const char* word = line.tokens.size() >= 2 ? line.tokens[1].c_str() : "";
    char* end = nullptr;
    const long n = std::strtol(word, &end, 10);
    if (end != word && (n == 0 || n == 1)) {
        value = n == 1;
        return true;
    }
    failInput(std::string("Expected boolean value for ") + option + ".");
    return false;
}

} // namespace geochem
