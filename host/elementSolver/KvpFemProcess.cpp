#include "KvpFemProcess.h"

#include "KvBoundaryCondition.h"
#include "KvElement.h"
#include "KvElementDof.h"
#include "KvElementMesh.h"
#include "KvLogCategory.h"
#include "KvSimulationData.h"
#include "KvValueAccessor.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemVectorSet.h"

namespace {
arma::sp_mat fromTriplets(const std::vector<arma::uword>& rows, const std::vector<arma::uword>& cols,
                          const std::vector<double>& values, arma::uword n)
{
    arma::umat locations(2, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        locations(0, i) = rows[i];
        locations(1, i) = cols[i];
    }
    return arma::sp_mat(true, locations, arma::vec(values), n, n, true, false);
}
}

KvpFemProcess::KvpFemProcess(KvpFemPhysicsCommon* physics, KvSimulationData* simulationData,
                             const KvLogCategory& logger)
    : _physics(physics), _simulationData(simulationData), _logger(logger)
{
}

arma::vec KvpFemProcess::currentValues() const
{
    const KvValueAccessor* c = _physics->svAc(0);
    arma::vec values(_numUnknowns);
    for (int node = 0; node < _physics->mesh()->numNodes(); ++node)
        for (int k = 0; k < _numSpecies; ++k)
            values(arma::uword(node * _numSpecies + k)) = c->value(node)[k];
    return values;
}

bool KvpFemProcess::elementUnknowns(const KvElement* element, QList<arma::uword>& unknowns) const
{
    unknowns.clear();
    const KvElementDof* layout = _physics->dofMapping(element->type());
    if (!layout)
        return false;
    for (int local : layout->nodesWithDofs())
        for (int dof : layout->nodeDofs(local))
            unknowns << arma::uword(element->node(local) * _numSpecies + dof - _physics->baseDof(0));
    return true;
}

void KvpFemProcess::scatter(const QList<arma::uword>& unknowns, const KvpFemMatrixSet& matrices,
                            const KvpFemVectorSet& vectors, bool withCapacity)
{
    const arma::mat& K = matrices.array(0);
    const arma::mat& M = matrices.array(1);
    const arma::vec& f = vectors.array(0);
    const arma::uword n = arma::uword(unknowns.size());
    for (arma::uword j = 0; j < n; ++j) {
        _carried[unknowns[int(j)]] = true;
        _f(unknowns[int(j)]) += f(j);
        for (arma::uword i = 0; i < n; ++i) {
            if (K(i, j) != 0.0) {
                _rows.push_back(unknowns[int(i)]);
                _cols.push_back(unknowns[int(j)]);
                _stiffnessValues.push_back(K(i, j));
            }
            if (withCapacity && M(i, j) != 0.0) {
                _capacityRows.push_back(unknowns[int(i)]);
                _capacityCols.push_back(unknowns[int(j)]);
                _capacityValues.push_back(M(i, j));
            }
        }
    }
}

bool KvpFemProcess::assembleElements(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors, bool withCapacity)
{
    KvElementMesh* mesh = _physics->mesh();
    QList<arma::uword> unknowns;
    for (int id = 0; id < mesh->numCells(); ++id) {
        const auto* element = dynamic_cast<const KvElement*>(mesh->cell(id));
        if (!element || !element->isActive() || !elementUnknowns(element, unknowns))
            continue;
        matrices.prepare(arma::uword(unknowns.size()));
        vectors.prepare(arma::uword(unknowns.size()));
        if (_physics->fillElementData(element, matrices, vectors) != KvpFemPhysicsCommon::FemOk) {
            _logger.log(KvLogCategory::Failure, QStringLiteral("Assembly failed at cell %1").arg(id + 1));
            return false;
        }
        scatter(unknowns, matrices, vectors, withCapacity);
    }
    return true;
}

bool KvpFemProcess::assembleBorders(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors)
{
    KvElementMesh* mesh = _physics->mesh();
    QList<arma::uword> unknowns;
    for (const KvBoundaryCondition* bc : _physics->boundaryConditions()) {
        if (bc->kind() == KvBoundaryCondition::Nodes)
            continue;
        for (int entry = 0; entry < bc->numEntries(); ++entry)
            for (int i = 0; i < bc->numCells(entry); ++i) {
                const auto* element = dynamic_cast<const KvElement*>(mesh->cell(bc->cell(entry, i)));
                if (!element || !element->isActive() || !elementUnknowns(element, unknowns))
                    continue;
                matrices.prepare(arma::uword(unknowns.size()));
                vectors.prepare(arma::uword(unknowns.size()));
                const auto result = _physics->fillElementDataForBc(element, bc, entry, i, bc->border(entry, i),
                                                                    matrices, vectors);
                if (result == KvpFemPhysicsCommon::FemOk)
                    scatter(unknowns, matrices, vectors, false);
            }
    }
    return true;
}

bool KvpFemProcess::assemble(bool withCapacity)
{
    _numSpecies = _physics->svAc(0) ? _physics->svAc(0)->valueSize() : 0;
    _numUnknowns = arma::uword(_physics->mesh()->numNodes() * _numSpecies);
    _rows.clear();
    _cols.clear();
    _stiffnessValues.clear();
    _capacityRows.clear();
    _capacityCols.clear();
    _capacityValues.clear();
    _carried.assign(_numUnknowns, false);
    _f.zeros(_numUnknowns);

    KvpFemMatrixSet matrices({0, 1});
    KvpFemVectorSet vectors({0, 1});
    matrices.setInUse(1, withCapacity);
    vectors.setInUse(1, false);
    if (!_physics->beforeElementStiffnessLoop(matrices, vectors))
        return false;
    if (!assembleElements(matrices, vectors, withCapacity))
        return false;
    _elementSources = _f;
    if (!assembleBorders(matrices, vectors))
        return false;
    _K = fromTriplets(_rows, _cols, _stiffnessValues, _numUnknowns);
    _M = fromTriplets(_capacityRows, _capacityCols, _capacityValues, _numUnknowns);
    return _physics->afterElementStiffnessLoop(matrices, vectors);
}

bool KvpFemProcess::solveSystem(double stiffnessFactor, double capacityFactor, arma::vec b, arma::vec& c)
{
    QList<int> nodes, dofs;
    QList<double> values;
    bool flag = false;
    if (!_physics->fixedNodalDofsBc(nodes, dofs, values, &flag))
        return false;
    std::vector<bool> fixed(_numUnknowns, false);
    const arma::vec old = currentValues();
    for (int i = 0; i < nodes.size(); ++i) {
        const arma::uword u = arma::uword(nodes[i] * _numSpecies + dofs[i] - _physics->baseDof(0));
        fixed[u] = true;
        b(u) = values[i];
    }
    for (arma::uword u = 0; u < _numUnknowns; ++u)
        if (!_carried[u] && !fixed[u]) {
            fixed[u] = true;
            b(u) = old(u);
        }
    // A = stiffnessFactor K + capacityFactor M, with the rows of fixed unknowns replaced by
    // identity rows.
    std::vector<arma::uword> rows, cols;
    std::vector<double> entries;
    auto add = [&](const std::vector<arma::uword>& r, const std::vector<arma::uword>& c, const std::vector<double>& v,
                   double factor) {
        for (size_t i = 0; factor != 0.0 && i < r.size(); ++i)
            if (!fixed[r[i]]) {
                rows.push_back(r[i]);
                cols.push_back(c[i]);
                entries.push_back(factor * v[i]);
            }
    };
    add(_rows, _cols, _stiffnessValues, stiffnessFactor);
    add(_capacityRows, _capacityCols, _capacityValues, capacityFactor);
    for (arma::uword u = 0; u < _numUnknowns; ++u)
        if (fixed[u]) {
            rows.push_back(u);
            cols.push_back(u);
            entries.push_back(1.0);
        }
    const arma::sp_mat A = fromTriplets(rows, cols, entries, _numUnknowns);
    if (!arma::spsolve(c, A, b, "superlu")) {
        _logger.log(KvLogCategory::Failure, QStringLiteral("The linear system could not be solved"));
        return false;
    }
    return true;
}

bool KvpFemProcess::solve(double stiffnessFactor, double capacityFactor, arma::vec b)
{
    arma::vec c;
    if (!solveSystem(stiffnessFactor, capacityFactor, std::move(b), c))
        return false;
    setValues(c);
    return _physics->calcDerivedResults(true);
}

void KvpFemProcess::setValues(const arma::vec& c)
{
    KvValueAccessor* accessor = _physics->svAc(0);
    for (int node = 0; node < _physics->mesh()->numNodes(); ++node)
        accessor->setValue(node, c.memptr() + node * _numSpecies);
}

bool KvpFemProcess::applyPrescribedValues()
{
    QList<int> nodes, dofs;
    QList<double> values;
    bool flag = false;
    if (!_physics->fixedNodalDofsBc(nodes, dofs, values, &flag))
        return false;
    KvValueAccessor* accessor = _physics->svAc(0);
    std::vector<double> nodeValues(size_t(accessor->valueSize()));
    for (int i = 0; i < nodes.size(); ++i) {
        const double* current = accessor->value(nodes[i]);
        std::copy(current, current + nodeValues.size(), nodeValues.begin());
        nodeValues[size_t(dofs[i] - _physics->baseDof(0))] = values[i];
        accessor->setValue(nodes[i], nodeValues.data());
    }
    return true;
}

bool KvpFemProcess::step(double dt)
{
    return prepareStep(dt) && completeStep();
}

bool KvpFemProcess::prepareStep(double dt)
{
    // The old state takes the prescribed values of the old time, so that a value switched on
    // at the start enters both halves of the scheme.
    if (!applyPrescribedValues())
        return false;
    const double t0 = _simulationData->currentTime();
    _simulationData->setTimes(t0 + dt, t0);
    _dt = dt;
    return assemble(true);
}

bool KvpFemProcess::completeStep()
{
    const arma::vec c0 = currentValues();
    const arma::vec b = _M * c0 / _dt - (1.0 - _theta) * (_K * c0) + _f;
    return solve(_theta, 1.0 / _dt, b);
}

bool KvpFemProcess::reactedValues(arma::vec& c)
{
    const arma::vec c0 = currentValues();
    return solveSystem(0.0, 1.0 / _dt, arma::vec(_M * c0 / _dt + _elementSources), c);
}

bool KvpFemProcess::solveSteady()
{
    if (!assemble(false))
        return false;
    return solve(1.0, 0.0, _f);
}
