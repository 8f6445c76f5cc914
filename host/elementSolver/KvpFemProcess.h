#pragma once

#include "KvLinearSolver.h"
#include "KvLogCategory.h"
#include "KvSparsePattern.h"

#include <QString>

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
// The system matrix is prepared (factorised) again only when it changes, and the arrays are
// not assembled again when no coefficient depends on time or on the solution.
class KvpFemProcess
{
public:
    KvpFemProcess(KvpFemPhysicsCommon* physics, KvSimulationData* simulationData, const KvLogCategory& logger);
    ~KvpFemProcess();

    // 0.5 Crank-Nicolson (the default), 1 backward Euler.
    void setTheta(double theta) { _theta = theta; }
    void setSolverSettings(const KvLinearSolver::Settings& settings) { _settings = settings; }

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
    // Solves the steady problem K c = f.
    bool solveSteady();

    // The failure of the last step or solve (the caller reports it).
    const QString& error() const { return _error; }
    // How often the system matrix was prepared (factorised), and the solver in use.
    int numFactorisations() const { return _numFactorisations; }
    const KvLinearSolver* solver() const { return _solver.get(); }
    // The pattern and the values of the last system matrix.
    const KvSparsePattern& pattern() const { return _pattern; }
    const std::vector<double>& systemMatrix() const { return _A; }

private:
    // The first half of a step: the prescribed values of the old time, the new times, the
    // physics' preparation and the assembly.
    bool prepareStep(double dt);
    // The second half: the solve over the prepared step.
    bool completeStep();
    // The prepared step's element sources alone on the current state.
    bool sourcesAlone(std::vector<double>& c);
    bool buildPattern();
    bool assemble(bool withCapacity);
    bool assembleElements(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors, bool withCapacity);
    bool assembleBorders(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors);
    // Global unknowns of the nodes of an element that carry degrees of freedom, in order.
    bool elementUnknowns(const KvElement* element, std::vector<int>& unknowns) const;
    void scatter(int slot, const KvpFemMatrixSet& matrices, const KvpFemVectorSet& vectors, bool withCapacity);
    // Sets the prescribed unknowns (and those no element carries) in _fixed and their values in b.
    bool prescribe(std::vector<double>& b);
    // Solves (stiffnessFactor K + capacityFactor M) c = b with the prescribed values.
    bool solveSystem(double stiffnessFactor, double capacityFactor, std::vector<double> b, std::vector<double>& c);
    // The same, into the state variable, then the physics' derived results.
    bool solve(double stiffnessFactor, double capacityFactor, std::vector<double> b);
    bool prepareMatrix(double stiffnessFactor, double capacityFactor);
    // Hands the system matrix to the solver; false with the reason, running out of memory included.
    bool setMatrix(QString& reason);
    QString invalidRows(const std::vector<double>& values, const std::vector<double>& b) const;
    bool applyPrescribedValues();
    bool checkUserFunctions();
    bool fail(const QString& text);
    bool failSolve(const QString& reason);
    QString when() const;

    KvpFemPhysicsCommon* _physics;
    KvSimulationData* _simulationData;
    KvLogCategory _logger;
    double _theta = 0.5;
    KvLinearSolver::Settings _settings;
    int _numSpecies = 0;
    int _numUnknowns = 0;
    int _step = 0;
    QString _error;

    KvSparsePattern _pattern;
    bool _hasPattern = false;
    std::vector<int> _slotOfCell;  // the pattern's element of each cell, -1 for none
    std::vector<char> _carried;    // unknowns some element carries
    std::vector<double> _K, _M, _f;
    std::vector<double> _elementSources;  // the element part of _f
    double _dt = 0.0;                     // the prepared step
    bool _constantArrays = false;  // no coefficient depends on time or on the solution
    bool _assembledWithCapacity = false;

    std::unique_ptr<KvLinearSolver> _solver;
    std::vector<double> _A;
    std::vector<char> _fixed, _preparedFixed;
    double _preparedFactors[2] = {0.0, 0.0};
    bool _preparedFromCurrentArrays = false;
    int _numFactorisations = 0;
};
