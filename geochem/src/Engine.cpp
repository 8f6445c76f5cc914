/*
 * Runs input text against a loaded database. loadDatabase builds the Database and the Equilibrium
 * solver on it, and run splits the input into keyword blocks, expands INCLUDE$ files and reads
 * each block into a Simulation or straight into the persistent EngineState. At each END, and at
 * the end of input, the Simulation runs: it solves initial solutions, reacts them through Reactor
 * with equilibrium phases and kinetics, prints selected-output rows and writes dumps. Output files
 * wait in files_ and are written only when the whole run succeeds. On any error, state_ is
 * restored from a copy taken when run starts.
 */
#include "Engine.hpp"

#include "CNumber.hpp"
#include "NegativeTotals.hpp"
#include "RawBlocks.hpp"
#include "Reactor.hpp"
#include "Text.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

namespace geochem {

namespace {

// Caps INCLUDE$ expansions per run, nested ones included, so a file that includes itself ends with
// an include error instead of growing the input without limit.
constexpr int maxIncludes = 100;
// Room for a node's dump without growing.
constexpr std::size_t dumpCapacity = 2048;

} // namespace

// True when there is nothing to solve, react, run or dump. run uses this to skip a trailing set of
// blocks not closed by END.
bool Simulation::empty() const
{
    return solutions.empty() && assemblage < 0 && kinetics < 0 && !runCells && !dump;
}

Engine::Engine() = default;
Engine::~Engine() = default;

// Messages only collect here. run stops reading at the first one because its loop requires errors_
// to be empty.
void Engine::fail(const std::string& message)
{
    errors_.push_back("ERROR: " + message);
}

void Engine::includeFailed(const std::string& name, const std::string& reason)
{
    errors_.push_back("\n***********  Could not open include file " + name +
                      ".\n             Please, write the full path to this file. ***********\n" +
                      (reason.empty() ? std::string() : reason + "\n"));
}

// Flags the error as an input error, so run adds the terminating message after all the others.
void Engine::failInput(const std::string& message)
{
    fail(message);
    inputError_ = true;
}

// Warnings go straight to warningText_ and remain after a failed run, whereas errors reach
// errorText_ only at the end of run.
void Engine::warn(const std::string& message)
{
    warningText_ += "WARNING: " + message + "\n";
}

// Drops the old database, solver, entity state and dump records before reading. A failed load
// therefore leaves no database, and every later run returns 1. Returns 0 on success, 1 if the file
// cannot be opened, or the number of messages load produced.
int Engine::loadDatabase(const std::string& fileName)
{
    errors_.clear();
    errorText_.clear();
    warningText_.clear();
    table_.beginRun();
    db_.reset();
    chemistry_.reset();
    state_ = EngineState();
    ownDumps_.clear();
    dumpString_.clear();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        errorText_ = "ERROR: Could not open database file, " + fileName + ".\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto db = std::make_unique<Database>();
    std::vector<std::string> problems;
    if (!db->load(textLines(text.str()), problems)) {
        for (const std::string& e : problems)
            errorText_ += "ERROR: " + e + "\n";
        return static_cast<int>(problems.size());
    }
    // Database rates seed state_.rates, keyed by lower-case name.
    for (const RateText& rate : db->rates())
        state_.rates[lower(rate.name)] = RateEntry{rate.name, rate.lines, nullptr};
    db_ = std::move(db);
    chemistry_ = std::make_unique<Equilibrium>(*db_);
    return 0;
}

// Returns 0 or the number of error messages. state_ is copied first, so a run that fails anywhere,
// even after several simulations have completed, restores the entities to how they were.
int Engine::run(const std::string& input)
{
    errors_.clear();
    inputError_ = false;
    errorText_.clear();
    warningText_.clear();
    table_.beginRun();
    files_.clear();
    if (!db_) {
        errorText_ = "ERROR: No database is loaded.\n";
        return 1;
    }
    const EngineState backup = state_;
    lines_.assign(input);
    Simulation sim;
    std::string keyword;
    std::size_t header = 0; // the block's keyword line; its body follows up to the next keyword
    int includes = 0;
    std::size_t i = 0;
    // Reads the open block with body lines from header + 1 up to i, so it must run before i moves
    // past the next keyword. Clearing keyword ensures no block is read twice.
    auto closeBlock = [&]() {
        if (!keyword.empty())
            readBlock(keyword, lines_[header], lines_.range(header + 1, i), sim);
        keyword.clear();
    };
    while (i < lines_.size() && errors_.empty()) {
        const InputLine& line = lines_[i];
        const std::string kw = keywordOf(line.tokens[0]);
        // INCLUDE$ is handled before the block is closed, so spliced lines become part of the
        // current block's body.
        if (kw == "INCLUDE$") {
            const std::string name = trim(line.text.substr(line.tokens[0].size()));
            std::string text, reason;
            // Every include counts, successful or not, and any failure ends reading.
            if (++includes > maxIncludes || !files_.read(name, text, reason)) {
                includeFailed(name, reason);
                break;
            }
            // A dump this engine wrote and can read back has its entities restored directly
            // instead of parsed. The open block is read first, so the restore happens in input
            // order.
            if (const DumpEntities* own = ownDumpAt(i, name, text)) {
                closeBlock();
                restoreDump(*own);
                ++i;
                continue;
            }
            // i is not advanced, so the loop next reads whatever the splice left at i; this is how
            // included files can include others.
            lines_.splice(i, text);
            continue;
        }
        // Non-keyword lines are body lines of the open block and are only stepped over here.
        // Before any keyword they are an error.
        if (kw.empty()) {
            if (keyword.empty())
                fail("Unknown input, no keyword has been specified: " + line.text);
            ++i;
            continue;
        }
        closeBlock();
        // END runs what was read if there is no error and starts an empty Simulation. Entities
        // already stored in state_ persist.
        if (kw == "END") {
            if (errors_.empty())
                runSimulation(sim);
            sim = Simulation();
            ++i;
            continue;
        }
        keyword = kw;
        header = i++;
    }
    closeBlock();
    if (errors_.empty() && !sim.empty())
        runSimulation(sim);
    std::string failed;
    // Files are written only after every simulation has succeeded. A write failure counts as an
    // error and rolls state back like any other.
    if (errors_.empty() && !files_.flush(failed))
        fail(failed);
    if (errors_.empty())
        return 0;
    // Rolling back discards every simulation of this run, and the table starts afresh.
    state_ = backup;
    files_.clear();
    table_.beginRun();
    if (inputError_)
        fail("Calculations terminating due to input errors.");
    for (const std::string& e : errors_)
        errorText_ += e + "\n";
    return static_cast<int>(errors_.size());
}

// Numbers come from the header tokens after the keyword, and are 1 when none are given. Only
// SOLUTION, EQUILIBRIUM_PHASES and KINETICS take the whole list; the other numbered keywords use
// its first entry.
bool Engine::readBlock(const std::string& keyword, const InputLine& header, LineRange body,
                       Simulation& sim)
{
    const std::vector<int> numbers = toIndexList(header.tokens, 1);
    const int n = numbers.empty() ? 1 : numbers.front();
    if (keyword == "SOLUTION" || keyword == "EQUILIBRIUM_PHASES" || keyword == "KINETICS")
        return readNumberedEntity(keyword, numbers.empty() ? std::vector<int>{1} : numbers, body, sim);
    if (keyword == "SOLUTION_MODIFY")
        return readSolutionModify(n, body);
    if (keyword == "EQUILIBRIUM_PHASES_MODIFY")
        return readEquilibriumPhasesModify(n, body);
    if (keyword == "KINETICS_MODIFY")
        return readKineticsModify(n, body);
    if (keyword == "RATES")
        return readRates(body);
    if (keyword == "RUN_CELLS")
        return readRunCells(body, sim);
    if (keyword == "SELECTED_OUTPUT")
        return readSelectedOutput(body);
    if (keyword == "DUMP")
        return readDump(body, sim);
    if (keyword == "SOLUTION_RAW" || keyword == "EQUILIBRIUM_PHASES_RAW" || keyword == "KINETICS_RAW")
        return readRaw(keyword, n, body);
    if (keyword == "INCREMENTAL_REACTIONS") {
        // Takes only an optional switch on the header line and no body lines.
        if (!toSwitch(header.tokens, 1, state_.incremental) || !body.empty()) {
            fail("Unknown input in INCREMENTAL_REACTIONS keyword: " + header.text);
            return false;
        }
        return true;
    }
    fail("Keyword " + keyword + " is not supported by this engine.");
    return false;
}

// Reads the block for the first number of a range ("SOLUTION 1-50") and copies it to the others.
bool Engine::readNumberedEntity(const std::string& keyword, const std::vector<int>& numbers,
                                LineRange body, Simulation& sim)
{
    const int n = numbers.front();
    if (keyword == "SOLUTION") {
        if (!readSolution(n, body, sim))
            return false;
        // This is a copy because emplace_back may reallocate sim.solutions. Each number gets its
        // own input and is solved separately in runSimulation.
        const SolutionInput input = sim.solutions.back().second;
        for (std::size_t i = 1; i < numbers.size(); ++i)
            sim.solutions.emplace_back(numbers[i], input);
        return true;
    }
    if (keyword == "EQUILIBRIUM_PHASES") {
        if (!readEquilibriumPhases(n, body, sim))
            return false;
        // The assemblage and kinetics are already stored in state_, so the others receive copies
        // of the entry just read for n.
        for (std::size_t i = 1; i < numbers.size(); ++i)
            state_.assemblages[numbers[i]] = state_.assemblages[n];
        return true;
    }
    if (!readKinetics(n, body, sim))
        return false;
    for (std::size_t i = 1; i < numbers.size(); ++i)
        state_.kinetics[numbers[i]] = state_.kinetics[n];
    return true;
}

// Initial solutions are solved, stored and printed first, then one batch reaction runs, then
// RUN_CELLS, then the dump. Any failure returns at once, skipping the later steps and the dump.
bool Engine::runSimulation(Simulation& sim)
{
    ++state_.simulation;
    for (const auto& entry : sim.solutions) {
        Solution solution;
        if (!initialSolution(entry.first, entry.second, solution))
            return false;
        state_.solutions[entry.first] = solution;
        printRow(entry.first, false, 0, nullptr, nullptr);
    }
    // The batch uses the simulation's first solution and reacts a copy, so state_.solutions keeps
    // the solution as initially solved. The assemblage and kinetics are passed as pointers into
    // state_.
    if (!sim.solutions.empty() && (sim.assemblage >= 0 || sim.kinetics >= 0)) {
        const int n = sim.solutions.front().first;
        Solution batch = state_.solutions[n];
        Assemblage* a = sim.assemblage >= 0 ? &state_.assemblages[sim.assemblage] : nullptr;
        KineticSet* k = sim.kinetics >= 0 ? &state_.kinetics[sim.kinetics] : nullptr;
        // The time is the first kinetic step, or 1 when there are none. Without kinetics, 0 is
        // passed and printed.
        const double time = k && !k->steps.empty() ? k->steps.front() : 1.0;
        std::string error;
        if (!Reactor(*db_, *chemistry_, state_).react(batch, a, k, k ? time : 0.0, error)) {
            fail(error);
            return false;
        }
        printRow(n, true, k ? time : 0.0, a, k);
    }
    // Each cell reacts its stored solution in place for sim.timeStep, together with the assemblage
    // and kinetics of the same number if they exist.
    if (sim.runCells)
        for (int cell : sim.cells) {
            auto solution = state_.solutions.find(cell);
            if (solution == state_.solutions.end()) {
                fail("Solution " + std::to_string(cell) + " not found for RUN_CELLS.");
                return false;
            }
            auto a = state_.assemblages.find(cell);
            auto k = state_.kinetics.find(cell);
            Assemblage* assemblage = a == state_.assemblages.end() ? nullptr : &a->second;
            KineticSet* kinetics = k == state_.kinetics.end() ? nullptr : &k->second;
            // Negative totals are covered before reacting; if that fails, the simulation stops at
            // this cell.
            if (!coverNegatives(cell, solution->second, assemblage))
                return false;
            std::string error;
            if (!Reactor(*db_, *chemistry_, state_).react(solution->second, assemblage, kinetics, sim.timeStep, error)) {
                fail(error + " Cell " + std::to_string(cell) + ".");
                return false;
            }
            printRow(cell, true, sim.timeStep, assemblage, kinetics);
        }
    writeDump(sim);
    return true;
}

// A warning naming the element and its remaining negative moles is recorded alongside the error.
bool Engine::coverNegatives(int number, Solution& solution, Assemblage* assemblage)
{
    NegativeTotal left;
    if (coverNegativeTotals(*db_, solution, assemblage, left))
        return true;
    warn("Negative moles in solution " + std::to_string(number) + " for " + left.element + ", " +
         formatNumber("%e", left.moles) + ". Recovering...");
    fail("Negative concentration in solution " + std::to_string(number) + ". Stopping calculation.");
    return false;
}

// Units are read as amount/per, with per defaulting to kgw. mol, mmol and umol are moles; g, mg,
// ug, ppm and ppb are masses divided by a formula weight, and ppm and ppb also imply per kg of
// solution. For example, 40 mg/l Ca with weight 40.08 gives 0.04 / 40.08 = 9.98e-4 mol and 4.0e-5
// kg of solute.
bool Engine::initialSolution(int number, const SolutionInput& input, Solution& out)
{
    const std::string units = lower(input.units);
    const auto slash = units.find('/');
    const std::string amount = units.substr(0, slash);
    const std::string per = slash == std::string::npos ? "kgw" : units.substr(slash + 1);
    double scale = 1;
    bool mass = false;
    if (amount == "mol" || amount == "mmol" || amount == "umol")
        scale = amount == "mol" ? 1 : amount == "mmol" ? 1e-3 : 1e-6;
    else if (amount == "g" || amount == "mg" || amount == "ug" || amount == "ppm" || amount == "ppb") {
        mass = true;
        scale = amount == "g" ? 1 : amount == "mg" || amount == "ppm" ? 1e-3 : 1e-6;
    } else {
        fail("Unknown units in SOLUTION " + std::to_string(number) + ", " + input.units + ".");
        return false;
    }
    const bool perLiter = per == "l";
    const bool perSolution = per == "kgs" || amount == "ppm" || amount == "ppb";
    InitialSpec spec;
    std::vector<double> moles(db_->elements().size(), 0.0);
    double solute = 0; // kg per litre or per kg of solution
    for (const SolutionInput::Entry& entry : input.entries) {
        const int e = elementNamed(entry.element);
        // The weight is the element's formula weight unless an "as" formula is given. Entries for
        // the same element add up.
        const double weight = entry.as.empty() ? db_->elements()[static_cast<std::size_t>(e)].formulaWeight
                                               : db_->formulaWeight(entry.as);
        const double n = mass ? entry.value * scale / weight : entry.value * scale;
        moles[static_cast<std::size_t>(e)] += n;
        solute += n * weight / 1000.0;
    }
    double alkalinity = 0;
    // Alkalinity selects the alkalinity pH rule. When the database has carbon but no carbon total
    // was given, the rule becomes a fixed pH with carbon tied to the alkalinity, its total
    // starting at |alkalinity|.
    if (input.hasAlkalinity && input.alkalinity != 0) {
        const double weight = input.alkalinityAs.empty() ? db_->alkalinityWeight() : db_->formulaWeight(input.alkalinityAs);
        alkalinity = mass ? input.alkalinity * scale / weight : input.alkalinity * scale;
        solute += alkalinity * weight / 1000.0;
        spec.phRule = InitialSpec::PhRule::Alkalinity;
        const int carbon = db_->elementIndex("C");
        if (carbon >= 0 && moles[static_cast<std::size_t>(carbon)] == 0) { // alkalinity defines the carbon
            spec.phRule = InitialSpec::PhRule::Fixed;
            spec.alkalinityElement = carbon;
            moles[static_cast<std::size_t>(carbon)] = std::fabs(alkalinity);
        }
    }
    // Kilograms of water per unit of input: per litre it is the density less the solutes, per kg
    // of solution it is 1 less the solutes, and per kgw it is 1. With density 1 and 4.0e-5 kg of
    // solute, water is 0.99996 and the Ca molality is 9.98e-4 / 0.99996.
    const double water = perLiter ? input.density - solute : perSolution ? 1 - solute : 1.0;
    if (water <= 0) {
        fail("Solutes exceed the mass of solution in SOLUTION " + std::to_string(number) + ".");
        return false;
    }
    spec.molality.resize(moles.size());
    for (std::size_t e = 0; e < moles.size(); ++e)
        spec.molality[e] = moles[e] / water;
    spec.alkalinity = alkalinity / water;
    // Charge balance overrides either alkalinity rule because it is applied last.
    if (input.pHCharge)
        spec.phRule = InitialSpec::PhRule::Charge;
    spec.pH = input.pH;
    spec.pe = input.pe;
    spec.water = input.water;
    Guess guess;
    // Starting ln a(H+) from the given pH: -pH times ln 10.
    guess.lnH = -input.pH * std::log(10.0);
    if (!chemistry_->solveInitial(spec, input.tempC, guess)) {
        fail("Model failed to converge for initial solution  " + std::to_string(number) + ".");
        return false;
    }
    out.tempC = input.tempC;
    // These values are read from chemistry_, which holds only its latest solve, so they must be
    // taken before anything else uses the solver.
    out.content = chemistry_->composition();
    out.water = input.water;
    out.pH = chemistry_->pH();
    out.pe = chemistry_->pe();
    out.mu = chemistry_->ionicStrength();
    out.ah2o = chemistry_->waterActivity();
    out.guess = guess;
    return true;
}

void Engine::printRow(int solution, bool reaction, double time, const Assemblage* a, const KineticSet* k)
{
    // Rows are printed only once SELECTED_OUTPUT has defined the table. Values come from
    // chemistry_'s latest state, so each call must directly follow the solve or reaction it
    // reports.
    if (!state_.selected.defined)
        return;
    RowSource source;
    source.chemistry = chemistry_.get();
    source.db = db_.get();
    source.assemblage = a;
    source.kinetics = k;
    source.reaction = reaction;
    source.simulation = state_.simulation;
    source.solution = solution;
    source.time = time;
    table_.addRow(state_.selected, source, selectedFileOn_ ? &files_ : nullptr);
}

void Engine::writeDump(const Simulation& sim)
{
    // Writes only when the simulation asked for a dump and a string or file destination is on.
    // readsBack stays true only if the dump replaces rather than appends and every dumped entity
    // has a positive number and passes its read-back call. Once it is false, short-circuiting
    // skips the remaining read-backs.
    if (!sim.dump || !(dumpFileOn_ || dumpStringOn_))
        return;
    std::string text;
    text.reserve(dumpCapacity);
    DumpEntities back;
    bool readsBack = !sim.dumpAppend;
    for (int n : sim.dumpSolutions)
        if (state_.solutions.count(n)) {
            writeSolutionRaw(text, n, state_.solutions[n], *db_);
            back.solutions.emplace_back(n, Solution());
            readsBack = readsBack && n > 0 && solutionReadBack(state_.solutions[n], *db_, back.solutions.back().second);
        }
    for (int n : sim.dumpAssemblages)
        if (state_.assemblages.count(n)) {
            writeAssemblageRaw(text, n, state_.assemblages[n]);
            back.assemblages.emplace_back(n, Assemblage());
            readsBack = readsBack && n > 0 && assemblageReadBack(state_.assemblages[n], back.assemblages.back().second);
        }
    for (int n : sim.dumpKinetics)
        if (state_.kinetics.count(n)) {
            writeKineticsRaw(text, n, state_.kinetics[n]);
            back.kinetics.emplace_back(n, KineticSet());
            readsBack = readsBack && n > 0 && kineticsReadBack(state_.kinetics[n], back.kinetics.back().second);
        }
    // The string is appended to or replaced independently of the file.
    if (dumpStringOn_ && sim.dumpAppend)
        dumpString_ += text;
    else if (dumpStringOn_)
        dumpString_ = text;
    if (!dumpFileOn_)
        return;
    // A dump that reads back is remembered with its text and entities, so a later INCLUDE$ of that
    // file can restore them directly. Otherwise any earlier record for the file is dropped so a
    // stale one cannot match.
    if (readsBack && !text.empty())
        ownDumps_.note(sim.dumpFile, text, std::move(back));
    else
        ownDumps_.forget(sim.dumpFile);
    // The write is queued in files_ and happens only when run flushes after a successful run.
    files_.write(sim.dumpFile, std::move(text), sim.dumpAppend, PendingFiles::Kind::Dump);
}

const DumpEntities* Engine::ownDumpAt(std::size_t i, const std::string& name, const std::string& text) const
{
    // The shortcut applies only when the include line is last or is followed by a keyword other
    // than INCLUDE$. Body lines after it would continue the file's last block, so such text has to
    // be parsed. The stored record must also match both the name and the text.
    if (i + 1 < lines_.size()) {
        const std::string next = keywordOf(lines_[i + 1].tokens[0]);
        if (next.empty() || next == "INCLUDE$")
            return nullptr;
    }
    return ownDumps_.find(name, text);
}

// Overwrites the numbered entities in state_ and leaves all others untouched.
void Engine::restoreDump(const DumpEntities& dump)
{
    for (const auto& s : dump.solutions)
        state_.solutions[s.first] = s.second;
    for (const auto& a : dump.assemblages)
        state_.assemblages[a.first] = a.second;
    for (const auto& k : dump.kinetics)
        state_.kinetics[k.first] = k.second;
}

// Tries an exact match first, then the first element whose name matches ignoring case; returns -1
// when none does.
int Engine::elementNamed(const std::string& name) const
{
    const int exact = db_->elementIndex(name);
    if (exact >= 0)
        return exact;
    for (std::size_t e = 0; e < db_->elements().size(); ++e)
        if (equalsNoCase(db_->elements()[e].name, name))
            return static_cast<int>(e);
    return -1;
}

// Returns false every time, so block readers can return its result directly.
bool Engine::unknownOption(const std::string& keyword, const InputLine& line)
{
    fail("Unknown input in " + keyword + " keyword: " + line.text);
    return false;
}

} // namespace geochem
