#pragma once

#include <armadillo>

#include <QList>

class KvElement;
class KvElementMesh;
class KvLogCategory;
class KvSimulationData;
class KvValueAccessor;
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
class KvpFemProcess
{
public:
    KvpFemProcess(KvpFemPhysicsCommon* physics, KvSimulationData* simulationData, const KvLogCategory& logger);

    // 0.5 Crank-Nicolson (the default), 1 backward Euler.
    void setTheta(double theta) { _theta = theta; }

    // Advances the state variable from the simulation's time by dt: prepareStep, then
    // completeStep.
    bool step(double dt);
    // The first half of a step: the prescribed values of the old time, the new times, the
    // physics' preparation and the assembly.
    bool prepareStep(double dt);
    // The second half: the solve over the prepared step.
    bool completeStep();
    // The prepared step's element sources acting alone on the current state over the step,
    // M (c - c0) / dt = f, as unknowns (interleaved); the state is not changed.
    bool reactedValues(arma::vec& c);
    // The state variable as unknowns (interleaved), and back.
    arma::vec currentValues() const;
    void setValues(const arma::vec& c);
    // Solves the steady problem K c = f.
    bool solveSteady();

private:
    bool assemble(bool withCapacity);
    bool assembleElements(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors, bool withCapacity);
    bool assembleBorders(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors);
    // Global unknowns of the nodes of an element that carry degrees of freedom, in order.
    bool elementUnknowns(const KvElement* element, QList<arma::uword>& unknowns) const;
    void scatter(const QList<arma::uword>& unknowns, const KvpFemMatrixSet& matrices,
                 const KvpFemVectorSet& vectors, bool withCapacity);
    bool applyPrescribedValues();
    // Solves (stiffnessFactor K + capacityFactor M) c = b with the prescribed values.
    bool solveSystem(double stiffnessFactor, double capacityFactor, arma::vec b, arma::vec& c);
    // The same, into the state variable, then the physics' derived results.
    bool solve(double stiffnessFactor, double capacityFactor, arma::vec b);

    KvpFemPhysicsCommon* _physics;
    KvSimulationData* _simulationData;
    const KvLogCategory& _logger;
    double _theta = 0.5;
    int _numSpecies = 0;
    arma::uword _numUnknowns = 0;
    std::vector<arma::uword> _rows, _cols, _capacityRows, _capacityCols;
    std::vector<double> _stiffnessValues, _capacityValues;
    arma::sp_mat _K, _M;
    arma::vec _f;
    arma::vec _elementSources;  // the element part of _f
    double _dt = 0.0;           // the prepared step
    std::vector<bool> _carried;  // unknowns some element carries
};
