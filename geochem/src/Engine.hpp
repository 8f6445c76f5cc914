// The geochemical engine behind the IPhreeqc API: reads PHREEQC-format input simulation by
// simulation (each closed by END) and runs it on the engine's state. A run that fails leaves
// the state, the files and the table as they were before it.
#pragma once

#include "Database.hpp"
#include "Equilibrium.hpp"
#include "InputLines.hpp"
#include "LinePool.hpp"
#include "OwnDumps.hpp"
#include "PendingFiles.hpp"
#include "SelectedOutput.hpp"
#include "State.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace geochem {

// What one simulation asks for beyond the entities it defines.
struct Simulation {
    std::vector<std::pair<int, SolutionInput>> solutions;
    int assemblage = -1; // first EQUILIBRIUM_PHASES defined in this simulation
    int kinetics = -1;   // first KINETICS defined in this simulation
    bool runCells = false;
    std::vector<int> cells;
    double timeStep = 0;
    bool dump = false;
    std::string dumpFile = "dump.out";
    bool dumpAppend = false;
    std::vector<int> dumpSolutions, dumpAssemblages, dumpKinetics;
    bool empty() const;
};

class Engine {
public:
    Engine();
    ~Engine();

    int loadDatabase(const std::string& fileName);
    int run(const std::string& input);
    const std::string& errorText() const { return errorText_; }
    const std::string& warningText() const { return warningText_; }
    void setSelectedOutputFileOn(bool on) { selectedFileOn_ = on; }
    void setDumpFileOn(bool on) { dumpFileOn_ = on; }
    void setDumpStringOn(bool on) { dumpStringOn_ = on; }
    bool dumpStringOn() const { return dumpStringOn_; }
    // The text of the last dump while the dump string is on.
    const std::string& dumpString() const { return dumpString_; }
    const SelectedOutput& selectedOutput() const { return table_; }

private:
    bool readBlock(const std::string& keyword, const InputLine& header, LineRange body,
                   Simulation& sim);
    bool readNumberedEntity(const std::string& keyword, const std::vector<int>& numbers,
                            LineRange body, Simulation& sim);
    bool runSimulation(Simulation& sim);
    // Phases cover totals below zero before a reaction; false, with the message, when they cannot.
    bool coverNegatives(int number, Solution& solution, Assemblage* assemblage);
    bool initialSolution(int number, const SolutionInput& input, Solution& out);
    void printRow(int solution, bool reaction, double time, const Assemblage* a, const KineticSet* k);
    void writeDump(const Simulation& sim);
    // The engine's own dump in text when taking its entities at line i reads as splicing the text
    // there would: the line after the include starts a block of its own.
    const DumpEntities* ownDumpAt(std::size_t i, const std::string& name, const std::string& text) const;
    void restoreDump(const DumpEntities& dump);
    void fail(const std::string& message);
    // An error of reading: the run ends with "Calculations terminating due to input errors."
    void failInput(const std::string& message);
    // An INCLUDE$ that failed, with the reason unless the file is missing.
    void includeFailed(const std::string& name, const std::string& reason);
    void warn(const std::string& message);

    // Keyword readers.
    bool readSolution(int n, LineRange body, Simulation& sim);
    bool readSolutionModify(int n, LineRange body);
    bool readEquilibriumPhases(int n, LineRange body, Simulation& sim);
    bool readEquilibriumPhasesModify(int n, LineRange body);
    bool readKinetics(int n, LineRange body, Simulation& sim);
    bool readKineticsModify(int n, LineRange body);
    bool readRates(LineRange body);
    bool readRunCells(LineRange body, Simulation& sim);
    bool readSelectedOutput(LineRange body);
    bool readDump(LineRange body, Simulation& sim);
    bool readRaw(const std::string& keyword, int n, LineRange body);
    bool unknownOption(const std::string& keyword, const InputLine& line);
    // The one value of a _MODIFY option line; false with the option's message.
    bool modifiedNumber(const InputLine& line, const char* option, double& value);
    bool modifiedSwitch(const InputLine& line, const char* option, bool& value);
    // Reads the "-component name" selections of a _MODIFY block and hands every other option
    // line to apply(component, option, line).
    template <class Entity, class Apply>
    bool modifyComponents(const std::string& keyword, const std::string& noun, std::map<int, Entity>& entities,
                          int n, LineRange body, const std::vector<const char*>& options,
                          Apply apply);
    int elementNamed(const std::string& name) const;

    std::unique_ptr<Database> db_;
    std::unique_ptr<Equilibrium> chemistry_;
    EngineState state_;
    SelectedOutput table_;
    PendingFiles files_;
    OwnDumps ownDumps_;
    LinePool lines_; // the input of a run, its includes in place
    std::vector<std::string> errors_; // lines of the error text
    bool inputError_ = false;
    std::string errorText_;
    std::string warningText_;
    bool selectedFileOn_ = false;
    bool dumpFileOn_ = false;
    bool dumpStringOn_ = false;
    std::string dumpString_;
};

} // namespace geochem
