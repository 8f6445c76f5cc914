#pragma once

#include "KvBlockSolver.h"
#include "KvLinearSolver.h"
#include "KvLogCategory.h"
#include "KvPhaseTimes.h"
#include "KvSparsePattern.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class KvElement;
class KvSimulationData;
class KvpFemMatrixSet;
class KvpFemPhysicsCommon;
class KvpFemVectorSet;

// The finite-element process of one physics on its mesh: global assembly of the element and
// border arrays, the prescribed values, and the theta scheme for
//
//   M dc/dt + K c = f
//
// (M capacity, K stiffness, f sources): (M / dt + theta K) c1 = (M / dt - (1 - theta) K) c0 + f.
// The unknowns are interleaved: species k of node i is unknown i n + k. Unknowns that no
// element carries keep their values.
//
// The sparsity pattern is built at the first assembly; values are assembled in place on it.
// When no array couples two species, each species is a block of its own on a pattern of the
// nodes (unknown r n + k is row r of block k), solved apart; else one block holds all. The
// system matrix is prepared (factorised) again only when it changes, and the arrays are not
// assembled again when no coefficient depends on time or on the solution: then the steps keep
// M / dt - (1 - theta) K alone, until the step or a use of K or M alone needs them again.
class KvpFemProcess
{
public:
    KvpFemProcess(KvpFemPhysicsCommon* physics, KvSimulationData* simulationData, const KvLogCategory& logger);
    ~KvpFemProcess();

    // 0.5 Crank-Nicolson (the default), 1 backward Euler.
    void setTheta(double theta) { _theta = theta; }
    void setSolverSettings(const KvLinearSolver::Settings& settings) { _settings = settings; }
    // Asked between the phases of a step (pattern, assembly, factorisation): true stops the
    // step with "Interrupted".
    void setInterruptCheck(std::function<bool()> interrupted) { _interrupted = std::move(interrupted); }
    // Books the pattern, assembly, factorisation and solves into times (null: not timed).
    void setPhaseTimes(KvPhaseTimes* times) { _phaseTimes = times; }

    // Advances the state variable from the simulation's time by dt.
    bool step(double dt);
    // Prepares a step of dt from the simulation's time as step does (the prescribed values of
    // that time, the physics' preparation, the assembly) and gives the state that the step's
    // element sources acting alone would reach, M (c - c0) / dt = f, as unknowns (interleaved).
    // The state, the simulation's times and the count of steps are left as they were.
    bool reactedValues(double dt, std::vector<double>& c);
    // The state variable as unknowns (interleaved), and back.
    std::vector<double> currentValues() const;
    void setValues(const std::vector<double>& c);
    // Solves the steady problem K c = f; where the coefficients depend on the solution, by
    // iterating to convergence (a message when it does not converge).
    bool solveSteady();
    // The most iterations of a steady solve (100 unless set).
    void setSteadyIterationLimit(int limit) { _steadyIterationLimit = limit; }

    // The failure of the last step or solve (the caller reports it).
    const QString& error() const { return _error; }
    // How often a system matrix (a block) was prepared (factorised), and the first solver in use.
    int numFactorisations() const { return _numFactorisations; }
    // How often the element and border arrays were assembled.
    int numAssemblies() const { return _numAssemblies; }
    const KvLinearSolver* solver() const { return _solver.solver(); }
    // The pattern of each block, and the number of blocks.
    const KvSparsePattern& pattern() const { return _pattern; }
    int numBlocks() const { return _numBlocks; }
    int numSolvers() const { return _solver.numSolvers(); }
    // The system matrix of the last solve formed again (its blocks one after another).
    bool formSystemMatrix(std::vector<double>& A);

private:
    // The first half of a step: the prescribed values of the old time, the new times, the
    // physics' preparation and the assembly.
    bool prepareStep(double dt);
    // The second half: the solve over the prepared step.
    bool completeStep();
    // The prepared step's element sources alone on the current state.
    bool sourcesAlone(std::vector<double>& c);
    bool buildPattern();
    bool iterateSteady();
    // The derivative of each unknown's source by a change of all unknowns, at c0.
    bool sourceSlope(const std::vector<double>& c0, std::vector<double>& slope);
    // Adds factor d to the diagonal of K.
    void addToDiagonal(const std::vector<double>& d, double factor);
    // The pattern's unknowns of each element (nodes when the species are apart); sets _slotOfCell.
    void collectElements(KvSparsePattern::Elements& elements);
    bool assemble(bool withCapacity);
    bool assembleArrays(bool withCapacity);
    bool assembleElements(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors, bool withCapacity);
    bool assembleBorders(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors);
    // K and M again, where the steps kept their combination alone.
    bool restoreArrays();
    // Keeps M / dt - (1 - theta) K in place of K and M, with constant arrays.
    bool compactable() const;
    void releaseArrays();
    void compactArrays();
    // Appends the global unknowns of the nodes of an element that carry degrees of freedom, in
    // order; false, appending nothing, when the element carries an unknown outside the state.
    bool elementUnknowns(const KvElement* element, std::vector<int>& unknowns) const;
    // False, adding nothing, when the element's arrays couple species kept apart.
    bool scatter(int slot, const KvpFemMatrixSet& matrices, const KvpFemVectorSet& vectors, bool withCapacity);
    // Sets the prescribed unknowns (and those no element carries, which keep their old values)
    // in _fixed and their values in b.
    bool prescribe(std::vector<double>& b, const std::vector<double>& old);
    // Adds to b the blocks' entries applied to c: value(entry index, c of its column).
    template <typename Value>
    void addProduct(const Value& value, const std::vector<double>& c, std::vector<double>& b) const;
    // Solves (stiffnessFactor K + capacityFactor M) c = b with the prescribed values; c holds
    // the current state on entry (the start of an iterative solve, the values of the unknowns
    // no element carries), the solution on return.
    bool solveSystem(double stiffnessFactor, double capacityFactor, std::vector<double> b, std::vector<double>& c,
                     bool stepMatrix = false);
    // The same, into the state variable, then the physics' derived results.
    bool solve(double stiffnessFactor, double capacityFactor, std::vector<double> b, std::vector<double> c,
               bool stepMatrix = false);
    bool prepareMatrix(double stiffnessFactor, double capacityFactor, bool stepMatrix);
    // The system matrix's blocks; sets the scale of the fixed rows.
    std::vector<double> formMatrix(double stiffnessFactor, double capacityFactor);
    // The prepared system matrix before the last one, kept while the arrays are constant, so
    // that a step of another length (one landing on an output time) does not cost the regular
    // step its factorisation.
    void swapParked();
    void park();
    // Takes the parked system matrix back when it has these factors and prescribed unknowns.
    bool takeParked(double stiffnessFactor, double capacityFactor);
    // Hands the system matrix to the solvers; false with the reason.
    bool setMatrix(std::vector<double> A, QString& reason);
    QString invalidRows(const std::vector<double>& values, const std::vector<double>& b) const;
    bool applyPrescribedValues();
    bool checkUserFunctions();
    bool fail(const QString& text);
    // Runs a step's work; memory running out (std::bad_alloc) fails it naming the phase and the
    // size of the system.
    bool guarded(const std::function<bool()>& work);
    // False, failing, when the interrupt check asks to stop after the given phase.
    bool goOn(const char* after);
    bool failSolve(const QString& reason);
    QString when() const;

    KvpFemPhysicsCommon* _physics;
    KvSimulationData* _simulationData;
    KvLogCategory _logger;
    double _theta = 0.5;
    KvLinearSolver::Settings _settings;
    KvPhaseTimes* _phaseTimes = nullptr;
    int _numSpecies = 0;
    int _numUnknowns = 0;
    int _step = 0;
    QString _error;

    KvSparsePattern _pattern;
    bool _hasPattern = false;
    int _numBlocks = 1;
    bool _coupled = false;          // some array couples species: one block
    bool _crossEntrySeen = false;   // in the assembly under way
    std::vector<int> _slotOfCell;  // the pattern's element of each cell, -1 for none
    std::vector<char> _carried;    // unknowns some element carries
    std::vector<double> _K, _M;    // the blocks one after another
    std::vector<double> _B;        // M / dt - (1 - theta) K, when kept alone
    double _BFactors[2] = {0.0, 0.0};
    std::vector<double> _f;
    std::vector<double> _elementSources;  // the element part of _f
    double _dt = 0.0;                     // the prepared step
    bool _constantArrays = false;  // no coefficient depends on time or on the solution
    bool _solutionDependent = false;
    int _steadyIterationLimit = 100;
    bool _assembledWithCapacity = false;
    bool _keepCapacity = false;    // M alone is needed between steps

    KvBlockSolver _solver;
    std::vector<double> _rowScale;  // the system matrix's diagonal in the fixed rows
    std::vector<char> _fixed, _preparedFixed;
    double _preparedFactors[2] = {0.0, 0.0};
    bool _preparedFromCurrentArrays = false;
    int _numFactorisations = 0;
    std::function<bool()> _interrupted;
    const char* _phase = "";  // the work under way, for a failure to name
    int _numAssemblies = 0;
    struct Parked
    {
        KvBlockSolver solver;
        double factors[2] = {0.0, 0.0};
        std::vector<char> fixed;
        std::vector<double> rowScale;
    } _parked;
};
