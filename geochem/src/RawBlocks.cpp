/*
 * Writes a solution, its equilibrium phases and its kinetic reactants as raw keyword blocks, reads
 * such blocks back into fresh entities, and predicts without any text what that round trip would
 * yield. Each writer appends a heading and then one "-option value" line per field. Each reader
 * matches a line's first token against an option table, and the index it gets picks the field, so
 * each table must stay in step with its pointer array and its switch. The ReadBack functions
 * refuse any entity holding a number that is not finite or a name that would not come back as one
 * word. Otherwise they copy just the fields the block carries and leave the rest at their
 * defaults, as a reader would.
 */
#include "RawBlocks.hpp"

#include "Text.hpp"

#include <cmath>
#include <initializer_list>
#include <string>

namespace geochem {

namespace {

// Appends one line made of the indent, the name, a space and the number, ending with a newline;
// for example "  -pH " followed by the value.
void item(std::string& out, const char* indent, const std::string& name, double value)
{
    out += indent;
    out += name;
    out += ' ';
    appendExactNumber(out, value);
    out += '\n';
}

void heading(std::string& out, const char* keyword, int number)
{
    out += keyword;
    out += ' ';
    out += std::to_string(number);
    out += '\n';
}

// Fails when the token is missing (index past the end) or does not read as a number, putting the
// whole line's text in error so that callers can return at once.
bool number(const InputLine& line, std::size_t index, double& value, std::string& error)
{
    if (index < line.tokens.size() && toNumber(line.tokens[index], value))
        return true;
    error = "Expected a number in: " + line.text;
    return false;
}

// The switch is read from token 1 of the line on; on failure the message names the line.
bool flag(const InputLine& line, bool& value, std::string& error)
{
    if (toSwitch(line.tokens, 1, value))
        return true;
    error = "Expected true or false in: " + line.text;
    return false;
}

} // namespace

// The reader matches options by name, so the order here is free. Totals are named through
// db.elements()[e], so the totals vector must be indexed in the database's element order.
void writeSolutionRaw(std::string& out, int number, const Solution& s, const Database& db)
{
    heading(out, "SOLUTION_RAW", number);
    item(out, "  ", "-temp", s.tempC);
    item(out, "  ", "-total_h", s.content.totalH);
    item(out, "  ", "-total_o", s.content.totalO);
    item(out, "  ", "-cb", s.content.cb);
    item(out, "  ", "-mass_water", s.water);
    item(out, "  ", "-pH", s.pH);
    item(out, "  ", "-pe", s.pe);
    item(out, "  ", "-mu", s.mu);
    item(out, "  ", "-ah2o", s.ah2o);
    out += "  -totals\n";
    // Zero totals are skipped; the reader starts every total at 0, so they read back unchanged.
    for (std::size_t e = 0; e < s.content.totals.size(); ++e)
        if (s.content.totals[e] != 0)
            item(out, "    ", db.elements()[e].name, s.content.totals[e]);
    out += "  -guesses\n";
    for (const auto& g : s.guess.lnMaster)
        item(out, "    ", g.first, g.second);
    item(out, "  ", "-ln_h", s.guess.lnH);
    item(out, "  ", "-ln_e", s.guess.lnE);
}

// The flags are written as 1 or 0 for flag() to read. The change field is not written, so a
// read-back component keeps its default.
void writeAssemblageRaw(std::string& out, int number, const Assemblage& a)
{
    heading(out, "EQUILIBRIUM_PHASES_RAW", number);
    for (const PhaseComponent& c : a.components) {
        out += "  -component ";
        out += c.name;
        out += '\n';
        item(out, "    ", "-si", c.si);
        item(out, "    ", "-moles", c.moles);
        out += c.dissolveOnly ? "    -dissolve_only 1\n" : "    -dissolve_only 0\n";
        out += c.precipitateOnly ? "    -precipitate_only 1\n" : "    -precipitate_only 0\n";
    }
}

// The -moles line carries reacted, not m. The formula goes on one line as alternating name and
// coefficient pairs, and only when it has parts.
void writeKineticsRaw(std::string& out, int number, const KineticSet& k)
{
    heading(out, "KINETICS_RAW", number);
    for (const KineticComponent& c : k.components) {
        out += "  -component ";
        out += c.name;
        out += '\n';
        item(out, "    ", "-tol", c.tol);
        item(out, "    ", "-m", c.m);
        item(out, "    ", "-m0", c.m0);
        item(out, "    ", "-moles", c.reacted);
        if (!c.formula.empty()) {
            out += "    -formula";
            for (const auto& part : c.formula) {
                out += ' ';
                out += part.first;
                out += ' ';
                appendExactNumber(out, part.second);
            }
            out += '\n';
        }
    }
}

namespace {

// An empty list counts as finite; any NaN or infinity makes it false.
bool finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// A name that reads back as the one word it is.
bool plainWord(const std::string& name)
{
    return !name.empty() && name[0] != '-' && name.find_first_of(" \t\r\n\v\f#;") == std::string::npos;
}

} // namespace

// Each mirrors its writer and reader: the fields the block holds, the others as the reader leaves
// them.
bool solutionReadBack(const Solution& s, const Database& db, Solution& out)
{
    // Starts the way readSolutionRaw does: a default Solution with one zero total per database
    // element.
    out = Solution();
    out.content.totals.assign(db.elements().size(), 0.0);
    // A totals vector longer than the database's element list has entries that cannot be written
    // by name, so the prediction fails.
    if (s.content.totals.size() > out.content.totals.size() ||
        !finite({s.tempC, s.content.totalH, s.content.totalO, s.content.cb, s.water, s.pH, s.pe, s.mu, s.ah2o,
                 s.guess.lnH, s.guess.lnE}))
        return false;
    for (std::size_t e = 0; e < s.content.totals.size(); ++e) {
        if (!std::isfinite(s.content.totals[e]))
            return false;
        if (s.content.totals[e] == 0)
            continue;
        // A total is written under its element's name and read back at elementIndex of that name.
        // If elements 2 and 5 share a name and the lookup gives 2, a total at 5 would land at 2,
        // so that case fails.
        if (db.elementIndex(db.elements()[e].name) != static_cast<int>(e))
            return false;
        out.content.totals[e] = s.content.totals[e];
    }
    // Guess names are written as the first token of their own lines, so each must be one plain
    // word with a finite value.
    for (const auto& g : s.guess.lnMaster)
        if (!plainWord(g.first) || !std::isfinite(g.second))
            return false;
    out.tempC = s.tempC;
    out.content.totalH = s.content.totalH;
    out.content.totalO = s.content.totalO;
    out.content.cb = s.content.cb;
    out.water = s.water;
    out.pH = s.pH;
    out.pe = s.pe;
    out.mu = s.mu;
    out.ah2o = s.ah2o;
    out.guess.lnMaster = s.guess.lnMaster;
    out.guess.lnH = s.guess.lnH;
    out.guess.lnE = s.guess.lnE;
    // Copies these three from the block's fields, as readSolutionRaw does once all lines are read.
    out.guess.water = out.water;
    out.guess.mu = out.mu;
    out.guess.aw = out.ah2o;
    return true;
}

// Copies only name, si, moles and the two flags; change stays at its default, since the writer
// leaves it out.
bool assemblageReadBack(const Assemblage& a, Assemblage& out)
{
    out = Assemblage();
    for (const PhaseComponent& c : a.components) {
        if (!plainWord(c.name) || !finite({c.si, c.moles}))
            return false;
        PhaseComponent back;
        back.name = c.name;
        back.si = c.si;
        back.moles = c.moles;
        back.dissolveOnly = c.dissolveOnly;
        back.precipitateOnly = c.precipitateOnly;
        out.components.push_back(back);
    }
    return true;
}

bool kineticsReadBack(const KineticSet& k, KineticSet& out)
{
    out = KineticSet();
    for (const KineticComponent& c : k.components) {
        if (!plainWord(c.name) || !finite({c.tol, c.m, c.m0, c.reacted}))
            return false;
        for (const auto& part : c.formula)
            if (!plainWord(part.first) || !std::isfinite(part.second))
                return false;
        KineticComponent back;
        back.name = c.name;
        back.formula = c.formula;
        back.m = c.m;
        back.m0 = c.m0;
        // The writer always emits the -tol, -m, -m0 and -moles lines, and the reader sets m0Set on
        // each option line, so a read-back component always has it true.
        back.m0Set = true;
        back.tol = c.tol;
        back.reacted = c.reacted;
        out.components.push_back(back);
    }
    return true;
}

bool readSolutionRaw(LineRange body, const Database& db, Solution& s, std::string& error)
{
    // Indices 0 to 8 line up with the fields array below; for example "-pH 7.5" matches index 5
    // and writes to fields[5], which is &s.pH. Index 9 is totals, 10 is guesses, 11 is ln_h and 12
    // is ln_e.
    static const std::vector<const char*> options = {"temp", "total_h", "total_o", "cb", "mass_water", "ph",
                                                     "pe", "mu", "ah2o", "totals", "guesses", "ln_h", "ln_e"};
    s = Solution();
    s.content.totals.assign(db.elements().size(), 0.0);
    // Holds the list (9 or 10) that plain "name value" lines belong to, or -1 when outside any
    // list.
    int list = -1;
    double* fields[] = {&s.tempC, &s.content.totalH, &s.content.totalO, &s.content.cb, &s.water,
                        &s.pH, &s.pe, &s.mu, &s.ah2o};
    for (const InputLine& line : body) {
        // Each line needs at least one token. Inside a list, a line that is not an option is an
        // entry; outside one it falls through to matchOption and fails as unknown input.
        if (!isOptionToken(line.tokens[0]) && list >= 0) {
            double value = 0;
            if (!number(line, 1, value, error))
                return false;
            if (list == 10) {
                // Guesses are kept under the name as written, with no database lookup; a repeated
                // name overwrites the earlier value.
                s.guess.lnMaster[line.tokens[0]] = value;
                continue;
            }
            // A total needs an element known to the database, and a repeated element overwrites
            // the earlier value.
            const int e = db.elementIndex(line.tokens[0]);
            if (e < 0) {
                error = "Could not find element in database, " + line.tokens[0] + ".";
                return false;
            }
            s.content.totals[static_cast<std::size_t>(e)] = value;
            continue;
        }
        const int option = matchOption(line.tokens[0], options);
        if (option < 0) {
            error = "Unknown input in SOLUTION_RAW keyword: " + line.text;
            return false;
        }
        // Any option other than -totals or -guesses ends the current list.
        list = option == 9 || option == 10 ? option : -1;
        if (option < 9 && !number(line, 1, *fields[option], error))
            return false;
        if (option == 11 && !number(line, 1, s.guess.lnH, error))
            return false;
        if (option == 12 && !number(line, 1, s.guess.lnE, error))
            return false;
    }
    // These are set after the loop, so the order of the -mass_water, -mu and -ah2o lines does not
    // matter.
    s.guess.water = s.water;
    s.guess.mu = s.mu;
    s.guess.aw = s.ah2o;
    return true;
}

namespace {

// Reads "-component name" lines of a raw block and hands each other line to
// apply(component, option, line).
template <class Set, class Apply>
bool readComponents(LineRange body, const std::vector<const char*>& options,
                    const std::string& keyword, Set& set, std::string& error, Apply apply)
{
    for (const InputLine& line : body) {
        const int option = matchOption(line.tokens[0], options);
        // "-component name" starts a new component, and every later option line applies to the
        // last component started.
        if (option == 0 && line.tokens.size() > 1) {
            set.components.emplace_back();
            set.components.back().name = line.tokens[1];
            continue;
        }
        // Fails on "-component" with no name (option 0 lands here), on an unknown option, on an
        // option before any component, or when apply fails. The message from number or flag is
        // kept, so error must be empty on entry for the generic message to be set.
        if (option < 1 || set.components.empty() || !apply(set.components.back(), option, line)) {
            if (error.empty())
                error = "Unknown input in " + keyword + " keyword: " + line.text;
            return false;
        }
    }
    return true;
}

} // namespace

bool readAssemblageRaw(LineRange body, Assemblage& a, std::string& error)
{
    static const std::vector<const char*> options = {"component", "si", "moles", "dissolve_only",
                                                     "precipitate_only"};
    a = Assemblage();
    return readComponents(body, options, "EQUILIBRIUM_PHASES_RAW", a, error,
                          [&](PhaseComponent& c, int option, const InputLine& line) {
                              switch (option) {
                              case 1: return number(line, 1, c.si, error);
                              case 2: return number(line, 1, c.moles, error);
                              case 3: return flag(line, c.dissolveOnly, error);
                              // readComponents passes only options 1 to 4 here, so the default
                              // case is precipitate_only.
                              default: return flag(line, c.precipitateOnly, error);
                              }
                          });
}

bool readKineticsRaw(LineRange body, KineticSet& k, std::string& error)
{
    static const std::vector<const char*> options = {"component", "tol", "m", "m0", "moles", "formula"};
    k = KineticSet();
    return readComponents(body, options, "KINETICS_RAW", k, error,
                          [&](KineticComponent& c, int option, const InputLine& line) {
                              // Set on every option line of the component, mirroring
                              // kineticsReadBack.
                              c.m0Set = true;
                              if (option == 5) {
                                  // Reads pairs after the option token; "-formula CaCO3 1 MgCO3
                                  // 0.1" has 5 tokens, so i takes 1 and 3, giving (CaCO3, 1) and
                                  // (MgCO3, 0.1). A trailing name without a coefficient is
                                  // dropped.
                                  for (std::size_t i = 1; i + 1 < line.tokens.size(); i += 2) {
                                      double coef = 0;
                                      if (!number(line, i + 1, coef, error))
                                          return false;
                                      c.formula.emplace_back(line.tokens[i], coef);
                                  }
                                  return true;
                              }
                              // Slot 0 is never used, since option 0 and option 5 never reach this
                              // line. -moles (4) fills reacted, as the writer wrote it.
                              double* fields[] = {nullptr, &c.tol, &c.m, &c.m0, &c.reacted};
                              return number(line, 1, *fields[option], error);
                          });
}

} // namespace geochem
