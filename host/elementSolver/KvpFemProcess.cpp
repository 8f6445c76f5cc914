/*
 * Assembles and solves the finite-element system of a physics whose state variable holds several
 * species per node: the pattern comes from the mesh's active elements and is split into one block
 * per species when no element couples them; K, M and f come from the physics' element and border
 * routines. Prescribed values replace whole rows, the matrix is factorised through the linear
 * solver, and the result is written back to the state variable. A theta-scheme time step runs
 * prepareStep then completeStep; the steady solve is one linear solve, or a Newton iteration when
 * the physics computes values of its own. Factorisations are cached against the two matrix factors
 * and the set of fixed unknowns, with a second parked one kept for constant arrays. Constant
 * arrays may also be compacted into a single step matrix B.
 */
#include "KvpFemProcess.h"

#include "KvBoundaryCondition.h"
#include "KvComputedValues.h"
#include "KvDeterminacyCheck.h"
#include "KvElement.h"
#include "KvElementDof.h"
#include "KvElementMesh.h"
#include "KvLogCategory.h"
#include "KvSimulationData.h"
#include "KvUserFunction.h"
#include "KvValueAccessor.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemVectorSet.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
using P = KvpFemPhysicsCommon;

// The steady iteration stops when an iteration changes no unknown by more than this share of
// the largest one.
const double steadyTolerance = 1e-10;
// The sources' derivative is taken over this share of the largest unknown (or over this value
// while all are zero).
const double slopeShare = 1e-7;

// True when coefficients may depend on the solution: the physics computes values of its own.
bool coefficientsDependOnSolution(const KvpFemPhysicsCommon& physics)
{
    // Uses the metadata map that loading filled; a physics that computes integration-point or node
    // values may change its coefficients with each new solution.
    const QMap<QString, QVariant>& map = *physics.physicsMetaDataMap();
    return kvListsComputedValues(map.value("gaussAttributes").value<P::ValueList>()) ||
           kvListsComputedValues(map.value("nodeAttributes").value<P::ValueList>());
}

// True when no coefficient of the physics depends on time or on the solution: every property
// and condition value is a constant, and the physics computes no values of its own.
bool coefficientsConstant(const KvpFemPhysicsCommon& physics)
{
    // Returns false at the first property or boundary-condition value that depends on position, so
    // only fully constant models reach the solution check.
    const QMap<QString, QVariant>& map = *physics.physicsMetaDataMap();
    for (const P::Value& record : map.value("properties").value<P::ValueList>())
        if (!physics.constantProperty(record.id))
            return false;
    for (const P::Bc& bc : map.value("bc").value<P::BcList>())
        for (const P::Value& record : bc.values)
            if (!physics.constantBc(record.id))
                return false;
    return !coefficientsDependOnSolution(physics);
}

// Gives 0 for an empty vector or all zeros; for {-3, 2} it gives 3.
double largestMagnitude(const std::vector<double>& values)
{
    double largest = 0.0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}
}

KvpFemProcess::KvpFemProcess(KvpFemPhysicsCommon* physics, KvSimulationData* simulationData,
                             const KvLogCategory& logger)
    : _physics(physics), _simulationData(simulationData), _logger(logger)
{
}

KvpFemProcess::~KvpFemProcess() = default;

// Stores the message and returns false, so callers can end with return fail(...).
bool KvpFemProcess::fail(const QString& text)
{
    _error = text;
    return false;
}

QString KvpFemProcess::when() const
{
    // Step 0 means no time step has been taken yet; a later call reads like "at time 0.5 (step
    // 3)", the time with up to 10 significant digits.
    if (_step == 0)
        return QStringLiteral("in the steady solve");
    return QStringLiteral("at time %1 (step %2)").arg(_simulationData->currentTime(), 0, 'g', 10).arg(_step);
}

bool KvpFemProcess::failSolve(const QString& reason)
{
    return fail(QStringLiteral("The linear system could not be solved %1: %2. Likely causes: a region without "
                               "storage (phi or k zero), a zero thickness h, or non-finite values in the model")
                    .arg(when(), reason));
}

// Returns true when KvUserFunction reports no error text; otherwise it records that text with the
// moment it happened and returns false.
bool KvpFemProcess::checkUserFunctions()
{
    const QString text = KvUserFunction::takeError();
    return text.isEmpty() || fail(QStringLiteral("A model function failed %1: %2").arg(when(), text));
}

// Interleaved by node: species k of node i lands at i n + k, so with 2 species node 3's second
// species is at index 7.
std::vector<double> KvpFemProcess::currentValues() const
{
    // Sized by the state variable itself, so that it holds before the pattern is built.
    const KvValueAccessor* c = _physics->svAc(0);
    const int n = c->valueSize();
    const int numNodes = _physics->mesh()->numNodes();
    std::vector<double> values(size_t(numNodes) * size_t(n));
    for (int node = 0; node < numNodes; ++node) {
        const double* v = c->value(node);
        std::copy(v, v + n, values.begin() + std::ptrdiff_t(node) * n);
    }
    return values;
}

// Appends node species + species for every degree of freedom of the element's layout, where
// species is the offset from the state variable's base degree of freedom. With 2 species, local
// node 5 and dof base + 1, the unknown is 11. A degree of freedom outside the species range undoes
// this element's appends and returns false, so the element is left out.
bool KvpFemProcess::elementUnknowns(const KvElement* element, std::vector<int>& unknowns) const
{
    const KvElementDof* layout = _physics->dofMapping(element->type());
    if (!layout)
        return false;
    const std::size_t first = unknowns.size();
    const int base = _physics->baseDof(0);
    for (int local = 0; local < layout->numNodes(); ++local)
        for (int dof : layout->nodeDofs(local)) {
            const int species = dof - base;
            if (species < 0 || species >= _numSpecies) {
                unknowns.resize(first);
                return false;
            }
            unknowns.push_back(element->node(local) * _numSpecies + species);
        }
    return true;
}

namespace {
// Interleaved unknowns, all n species of each node in order, to their nodes.
void toNodes(KvSparsePattern::Elements& elements, int n)
{
    if (n == 1)
        return;
    std::vector<int>& unknowns = elements.unknowns;
    for (std::size_t a = 0; a < unknowns.size() / std::size_t(n); ++a)
        unknowns[a] = unknowns[a * std::size_t(n)] / n;
    unknowns.resize(unknowns.size() / std::size_t(n));
    for (int& start : elements.starts)
        start /= n;
}
}

// Lists each element's unknowns in one flat vector, with starts marking where each element's range
// begins, and records in _slotOfCell which range (slot) a cell owns, or -1 for cells the assembly
// must skip.
void KvpFemProcess::collectElements(KvSparsePattern::Elements& elements)
{
    KvElementMesh* mesh = _physics->mesh();
    const int numCells = mesh->numCells();
    _slotOfCell.assign(std::size_t(numCells), -1);
    elements.starts.reserve(std::size_t(numCells) + 1);
    for (int id = 0; id < numCells; ++id) {
        // Cells that are not KvElement, inactive cells and cells whose degrees of freedom fall
        // outside the state variable keep slot -1.
        const auto* element = dynamic_cast<const KvElement*>(mesh->cell(id));
        if (!element || !element->isActive() || !elementUnknowns(element, elements.unknowns))
            continue;
        // The slot is the index of the starts entry that opens this element's range; the push that
        // follows closes it.
        _slotOfCell[std::size_t(id)] = int(elements.starts.size()) - 1;
        elements.starts.push_back(int(elements.unknowns.size()));
        // Room for cells like the first, which most meshes hold alone.
        if (elements.starts.size() == 2)
            elements.unknowns.reserve(elements.unknowns.size() * std::size_t(numCells));
    }
    // In buildPattern _numBlocks is still 1 here, so nothing changes; when assemble rebuilds the
    // released lists of a split pattern, this brings them back to node numbers.
    toNodes(elements, _numBlocks);
}

namespace {
// True when every element carries all n species at each of its nodes, in order.
bool speciesAtEachNode(const KvSparsePattern::Elements& elements, int n)
{
    for (std::size_t e = 0; e + 1 < elements.starts.size(); ++e) {
        const int first = elements.starts[e], end = elements.starts[e + 1];
        if ((end - first) % n != 0)
            return false;
        for (int a = first; a < end; a += n)
            for (int k = 0; k < n; ++k) {
                const int u = elements.unknowns[std::size_t(a)];
                if (elements.unknowns[std::size_t(a + k)] != u + k || u % n != 0)
                    return false;
            }
    }
    return true;
}
}

bool KvpFemProcess::buildPattern()
{
    _phase = "building the sparsity pattern";
    const KvPhaseTimes::Scope timed(_phaseTimes, KvPhaseTimes::Pattern);
    // Without a state variable there are 0 species and so 0 unknowns.
    _numSpecies = _physics->svAc(0) ? _physics->svAc(0)->valueSize() : 0;
    _numUnknowns = _physics->mesh()->numNodes() * _numSpecies;
    _numBlocks = 1;
    KvSparsePattern::Elements elements;
    collectElements(elements);
    // Unknowns that no element touches are marked 0 here; prescribe later fixes them at their old
    // values so their rows are not empty.
    _carried.assign(size_t(_numUnknowns), 0);
    for (int u : elements.unknowns)
        _carried[size_t(u)] = 1;
    // When species are not forced together and every element carries them in order, each species
    // gets its own copy of a node-level pattern. Block k's entries then sit at k numEntries +
    // entry, and each block is n times smaller than the whole system.
    if (!_coupled && _numSpecies > 1 && speciesAtEachNode(elements, _numSpecies)) {
        _numBlocks = _numSpecies;
        toNodes(elements, _numBlocks);
    }
    _pattern = KvSparsePattern(_numUnknowns / _numBlocks, std::move(elements));
    // Any factorisation, prepared or parked, belongs to the old pattern and is dropped.
    _solver.clear();
    _parked.solver.clear();
    _constantArrays = coefficientsConstant(*_physics);
    _solutionDependent = coefficientsDependOnSolution(*_physics);
    _hasPattern = true;
    return true;
}

namespace {
// True when the element matrix (local x local, column-major, interleaved species) has a nonzero
// entry between two different species.
bool couplesSpecies(const double* matrix, int local, int numSpecies)
{
    // Row i = a numSpecies + k holds species k, column j = b numSpecies + l species l.
    for (int j = 0; j < local; ++j) {
        const double* column = matrix + std::ptrdiff_t(local) * j;
        const int l = j % numSpecies;
        for (int i = 0; i < local; i += numSpecies)
            for (int k = 0; k < numSpecies; ++k)
                if (k != l && column[i + k] != 0.0)
                    return true;
    }
    return false;
}
}

// Adds one element's arrays into the global ones. Local index a s + k is species k of the
// element's a-th node; its global unknown is node s + k. K and M go into block k at the pattern
// entry of the node pair. With s = 2 and 3 nodes (local 6), a = 1, b = 2, k = 1 reads column-major
// position 3 + 6·5 = 33. Returns false, before adding anything, when split blocks would lose a
// cross-species entry.
bool KvpFemProcess::scatter(int slot, const KvpFemMatrixSet& matrices, const KvpFemVectorSet& vectors,
                            bool withCapacity)
{
    const double* K = matrices.array(0).memptr();
    const double* M = matrices.array(1).memptr();
    const double* f = vectors.array(0).memptr();
    const int* unknowns = _pattern.unknowns(slot);
    const int* entries = _pattern.entries(slot);
    const int n = _pattern.numUnknowns(slot), s = _numBlocks, local = n * s;
    if (s > 1 && (couplesSpecies(K, local, s) || (withCapacity && couplesSpecies(M, local, s))))
        return false;
    const size_t blockSize = _pattern.numEntries();
    for (int a = 0; a < n; ++a)
        for (int k = 0; k < s; ++k)
            _f[size_t(unknowns[a]) * size_t(s) + size_t(k)] += f[a * s + k];
    for (int b = 0; b < n; ++b)
        for (int a = 0; a < n; ++a) {
            const size_t entry = size_t(entries[a + n * b]);
            for (int k = 0; k < s; ++k) {
                const size_t at = size_t(a * s + k) + size_t(local) * size_t(b * s + k);
                _K[size_t(k) * blockSize + entry] += K[at];
                if (withCapacity)
                    _M[size_t(k) * blockSize + entry] += M[at];
            }
        }
    return true;
}

// Only cells with a slot carry a KvElement, so the static_cast is bound to hold for those the loop
// reaches.
bool KvpFemProcess::assembleElements(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors, bool withCapacity)
{
    KvElementMesh* mesh = _physics->mesh();
    for (int id = 0; id < mesh->numCells(); ++id) {
        const int slot = _slotOfCell[size_t(id)];
        if (slot < 0)
            continue;
        const auto* element = static_cast<const KvElement*>(mesh->cell(id));
        matrices.prepare(arma::uword(_pattern.numUnknowns(slot) * _numBlocks));
        vectors.prepare(arma::uword(_pattern.numUnknowns(slot) * _numBlocks));
        // A model function's own error takes precedence; otherwise the message names the cell
        // 1-based.
        if (_physics->fillElementData(element, matrices, vectors) != KvpFemPhysicsCommon::FemOk)
            return checkUserFunctions() && fail(QStringLiteral("Assembly failed at cell %1 %2").arg(id + 1).arg(when()));
        // Marks the cross-species entry so that assemble rebuilds the pattern as one coupled block
        // and assembles again.
        if (!scatter(slot, matrices, vectors, withCapacity)) {
            _crossEntrySeen = true;
            return false;
        }
    }
    return true;
}

// Adds the contributions of cell and border conditions; node conditions are left to prescribe.
// Cells outside the mesh or without a slot are skipped, and a fill result other than FemOk adds
// nothing and does not stop the loop. Border terms never carry capacity.
bool KvpFemProcess::assembleBorders(KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors)
{
    KvElementMesh* mesh = _physics->mesh();
    for (const KvBoundaryCondition* bc : _physics->boundaryConditions()) {
        if (bc->kind() == KvBoundaryCondition::Nodes)
            continue;
        for (int entry = 0; entry < bc->numEntries(); ++entry)
            for (int i = 0; i < bc->numCells(entry); ++i) {
                const int cell = bc->cell(entry, i);
                const int slot = cell >= 0 && cell < int(_slotOfCell.size()) ? _slotOfCell[size_t(cell)] : -1;
                if (slot < 0)
                    continue;
                const auto* element = static_cast<const KvElement*>(mesh->cell(cell));
                matrices.prepare(arma::uword(_pattern.numUnknowns(slot) * _numBlocks));
                vectors.prepare(arma::uword(_pattern.numUnknowns(slot) * _numBlocks));
                const auto result = _physics->fillElementDataForBc(element, bc, entry, i, bc->border(entry, i),
                                                                    matrices, vectors);
                if (result == KvpFemPhysicsCommon::FemOk && !scatter(slot, matrices, vectors, false)) {
                    _crossEntrySeen = true;
                    return false;
                }
            }
    }
    return true;
}

// Work continues when no interrupt callback is set or it returns false; otherwise the run stops
// with a message naming the step just finished.
bool KvpFemProcess::goOn(const char* after)
{
    return !_interrupted || !_interrupted() || fail(QStringLiteral("Interrupted %1, after %2").arg(when(), after));
}

bool KvpFemProcess::assemble(bool withCapacity)
{
    // The pattern is built lazily on first assembly, after which the interrupt callback gets one
    // chance to stop.
    if (!_hasPattern && !(buildPattern() && goOn("building the sparsity pattern")))
        return false;
    // With constant arrays nothing needs reassembly when K exists and either holds M already or M
    // is not wanted, or when the compacted step matrix B exists and M is wanted.
    if (_constantArrays && ((!_K.empty() && (_assembledWithCapacity || !withCapacity)) || (!_B.empty() && withCapacity)))
        return true;
    // releaseArrays drops the element lists and the slot map, so they are collected again before
    // assembling.
    if (!_pattern.hasElements()) {
        const KvPhaseTimes::Scope timed(_phaseTimes, KvPhaseTimes::Pattern);
        KvSparsePattern::Elements elements;
        collectElements(elements);
        _pattern.setElements(std::move(elements));
    }
    // Arrays that couple species kept apart: again on one block of all species.
    while (!assembleArrays(withCapacity)) {
        if (!_crossEntrySeen)
            return false;
        _coupled = true;
        buildPattern();
    }
    return goOn("the assembly");
}

bool KvpFemProcess::assembleArrays(bool withCapacity)
{
    _phase = "assembling the system";
    const KvPhaseTimes::Scope timed(_phaseTimes, KvPhaseTimes::Assembly);
    ++_numAssemblies;
    _crossEntrySeen = false;
    // Blocks times entries per block: a split pattern stores each species' entries one after the
    // other.
    const size_t entries = _pattern.numEntries() * size_t(_numBlocks);
    // B is built from the old K and M, so it cannot outlive a new assembly.
    std::vector<double>().swap(_B);
    _K.assign(entries, 0.0);
    if (withCapacity)
        _M.assign(entries, 0.0);
    else
        std::vector<double>().swap(_M);
    _f.assign(size_t(_numUnknowns), 0.0);
    _assembledWithCapacity = withCapacity;
    // A factorisation made from the old arrays no longer matches them, so prepareMatrix must form
    // the matrix again.
    _preparedFromCurrentArrays = false;

    KvpFemMatrixSet matrices({0, 1});
    KvpFemVectorSet vectors({0, 1});
    matrices.setInUse(1, withCapacity);
    vectors.setInUse(1, false);
    bool ok = _physics->beforeElementStiffnessLoop(matrices, vectors) &&
              assembleElements(matrices, vectors, withCapacity);
    // The sources of the elements alone, before border terms are added; sourcesAlone uses them.
    if (ok)
        _elementSources = _f;
    ok = ok && assembleBorders(matrices, vectors) && _physics->afterElementStiffnessLoop(matrices, vectors);
    // An empty K tells assemble and prepareMatrix that no valid arrays exist.
    if (!ok)
        _K.clear();
    // A cross-species failure returns false without reading user-function errors, since assemble
    // retries it; otherwise any pending function error fails even a successful assembly.
    return (_crossEntrySeen || checkUserFunctions()) && ok;
}

// Dropping B and K defeats the constant-arrays shortcut in assemble, so K and M are assembled
// again.
bool KvpFemProcess::restoreArrays()
{
    std::vector<double>().swap(_B);
    _K.clear();
    return assemble(true);
}

// Only constant arrays may be compacted, and not once sourcesAlone has asked to keep M.
bool KvpFemProcess::compactable() const
{
    return _constantArrays && !_keepCapacity && !_M.empty() && !_K.empty();
}

// Frees everything assemble can rebuild; the next assemble collects the element lists again.
void KvpFemProcess::releaseArrays()
{
    std::vector<double>().swap(_M);
    std::vector<double>().swap(_K);
    // Assembled again with M when needed alone.
    std::vector<double>().swap(_elementSources);
    _pattern.releaseElements();
    std::vector<int>().swap(_slotOfCell);
}

void KvpFemProcess::compactArrays()
{
    if (!compactable())
        return;
    // B = M/dt - (1 - theta) K is built in M's memory and then swapped in. With dt 0.5 and theta 1
    // this gives B = 2 M. _BFactors records the pair, so completeStep can tell whether B still
    // fits its step.
    const double capacity = 1.0 / _dt, stiffness = -(1.0 - _theta);
    for (size_t k = 0; k < _M.size(); ++k)
        _M[k] = capacity * _M[k] + stiffness * _K[k];
    _B.swap(_M);
    _BFactors[0] = capacity;
    _BFactors[1] = stiffness;
    releaseArrays();
}

// Fills b with the prescribed values and _fixed with their unknowns (node numSpecies + species); a
// duplicate entry overwrites the earlier value. Any entry outside the model fails the whole call.
// Unknowns no element carries are then fixed at their old values in old, so no row of the system
// stays empty.
bool KvpFemProcess::prescribe(std::vector<double>& b, const std::vector<double>& old)
{
    QList<int> nodes, dofs;
    QList<double> values;
    bool flag = false;
    if (!_physics->fixedNodalDofsBc(nodes, dofs, values, &flag))
        return checkUserFunctions() && fail(QStringLiteral("The prescribed values could not be set %1").arg(when()));
    if (!checkUserFunctions())
        return false;
    _fixed.assign(size_t(_numUnknowns), 0);
    for (int i = 0; i < nodes.size(); ++i) {
        const int species = dofs[i] - _physics->baseDof(0);
        if (nodes[i] < 0 || nodes[i] * _numSpecies >= _numUnknowns || species < 0 || species >= _numSpecies)
            return fail(QStringLiteral("A prescribed value names node %1, degree of freedom %2, outside the model")
                            .arg(nodes[i] + 1)
                            .arg(dofs[i]));
        const size_t u = size_t(nodes[i] * _numSpecies + species);
        _fixed[u] = 1;
        b[u] = values[i];
    }
    for (size_t u = 0; u < size_t(_numUnknowns); ++u)
        if (!_carried[u] && !_fixed[u]) {
            _fixed[u] = 1;
            b[u] = old[u];
        }
    return true;
}

QString KvpFemProcess::invalidRows(const std::vector<double>& values, const std::vector<double>& b) const
{
    // Per row: 1 some nonzero entry, 2 some non-finite entry or right-hand side.
    std::vector<char> state(size_t(_numUnknowns), 0);
    const std::vector<int>& starts = _pattern.columnStarts();
    const std::vector<int>& rows = _pattern.rows();
    const size_t blockSize = _pattern.numEntries(), s = size_t(_numBlocks);
    // An empty values vector checks only the right-hand side.
    for (size_t block = 0; block < s && !values.empty(); ++block)
        for (size_t j = 0; j < size_t(_pattern.size()); ++j)
            for (int k = starts[j]; k < starts[j + 1]; ++k) {
                const double v = values[block * blockSize + size_t(k)];
                state[size_t(rows[size_t(k)]) * s + block] |= char((v != 0.0 ? 1 : 0) | (std::isfinite(v) ? 0 : 2));
            }
    for (size_t u = 0; u < b.size(); ++u)
        if (!std::isfinite(b[u]))
            state[u] |= 2;
    auto list = [&](auto select) {
        std::vector<int> unknowns;
        for (int u = 0; u < _numUnknowns; ++u)
            if (select(state[size_t(u)]))
                unknowns.push_back(u);
        return KvDeterminacyCheck::names(unknowns, _numSpecies);
    };
    // Non-finite rows are reported before empty ones; an empty result means every row has a finite
    // nonzero entry.
    const QString nonFinite = list([](char s) { return (s & 2) != 0; });
    if (!nonFinite.isEmpty())
        return QStringLiteral("the rows of nodes %1 hold non-finite values").arg(nonFinite);
    const QString empty = list([](char s) { return s == 0; });
    if (!empty.isEmpty())
        return QStringLiteral("the rows of nodes %1 are empty").arg(empty);
    return QString();
}

// The mean is taken over the free rows' diagonals that are finite and nonzero, and is 1 when none
// exists. A fixed row keeps only its diagonal; its columns stay as they are. _rowScale holds that
// diagonal for fixed rows and 0 for free ones: a fixed row whose diagonal is 0, with a mean of 4,
// gets diagonal 4 and scale 4.
std::vector<double> KvpFemProcess::formMatrix(double stiffnessFactor, double capacityFactor)
{
    // A = stiffnessFactor K + capacityFactor M, with the row of each fixed unknown replaced by
    // its diagonal entry alone (where that is zero, the mean diagonal of the free rows), so
    // that all rows are of one scale.
    const std::vector<int>& starts = _pattern.columnStarts();
    const std::vector<int>& rows = _pattern.rows();
    const size_t blockSize = _pattern.numEntries(), s = size_t(_numBlocks);
    auto value = [&](size_t k) {
        return stiffnessFactor * _K[k] + (capacityFactor != 0.0 ? capacityFactor * _M[k] : 0.0);
    };
    double diagonalSum = 0.0;
    int numDiagonals = 0;
    for (size_t j = 0; j < size_t(_pattern.size()); ++j)
        for (size_t block = 0; block < s; ++block) {
            const double a = std::abs(value(block * blockSize + size_t(_pattern.diagonal(int(j)))));
            if (!_fixed[j * s + block] && a != 0.0 && std::isfinite(a)) {
                diagonalSum += a;
                ++numDiagonals;
            }
        }
    const double typical = numDiagonals > 0 ? diagonalSum / numDiagonals : 1.0;
    std::vector<double> A(blockSize * s);
    _rowScale.assign(size_t(_numUnknowns), 0.0);
    for (size_t block = 0; block < s; ++block)
        for (size_t j = 0; j < size_t(_pattern.size()); ++j)
            for (int k = starts[j]; k < starts[j + 1]; ++k) {
                const size_t r = size_t(rows[size_t(k)]) * s + block, entry = block * blockSize + size_t(k);
                const double a = value(entry);
                if (!_fixed[r])
                    A[entry] = a;
                else if (r != j * s + block)
                    A[entry] = 0.0;
                else
                    A[entry] = _rowScale[r] = a != 0.0 && std::isfinite(a) ? std::abs(a) : typical;
            }
    return A;
}

// Tries the cheapest route first: the current factorisation when it comes from the current arrays
// with the same factors and fixed set; then the parked one; only then a new matrix. stepMatrix
// allows the constant arrays to be compacted into B once the matrix is in hand.
bool KvpFemProcess::prepareMatrix(double stiffnessFactor, double capacityFactor, bool stepMatrix)
{
    const bool sameFactors = _preparedFactors[0] == stiffnessFactor && _preparedFactors[1] == capacityFactor;
    if (_solver.isPrepared() && _preparedFromCurrentArrays && sameFactors && _fixed == _preparedFixed)
        return true;
    if (takeParked(stiffnessFactor, capacityFactor)) {
        if (stepMatrix)
            compactArrays();
        return true;
    }
    // Arrays released by compaction are assembled again, with M, before the matrix is formed.
    if ((_K.empty() || (capacityFactor != 0.0 && _M.empty())) && !restoreArrays())
        return false;
    // Keeps the current factorisation aside before a new one replaces it.
    park();
    const KvPhaseTimes::Scope timed(_phaseTimes, KvPhaseTimes::Factorisation);
    std::vector<double> A = formMatrix(stiffnessFactor, capacityFactor);
    _preparedFactors[0] = stiffnessFactor;
    _preparedFactors[1] = capacityFactor;
    _preparedFromCurrentArrays = true;
    // When the new matrix equals the one the solver holds, for the same fixed set, no new
    // factorisation is needed.
    if (_solver.isPrepared() && _fixed == _preparedFixed && _solver.holds(A))
        return true;
    _preparedFixed = _fixed;
    // Constant arrays keep only their step combination: K and M go before the factorisation.
    if (stepMatrix)
        compactArrays();
    // Rows are checked before factorising: non-finite or empty rows first, then, only when those
    // pass, undetermined unknowns.
    QString reason = invalidRows(A, {});
    const QString undetermined = reason.isEmpty() ? KvDeterminacyCheck(_pattern, _numBlocks, _numSpecies)
                                                        .undeterminedFacingNodes(*_physics->mesh(), _carried, A)
                                                  : QString();
    if (reason.isEmpty() && undetermined.isEmpty() && setMatrix(std::move(A), reason)) {
        _numFactorisations += _solver.numSolvers();
        _logger.log(KvLogCategory::Trace, QStringLiteral("System matrix prepared %1: %2 unknowns, %3 entries")
                                              .arg(when())
                                              .arg(_numUnknowns)
                                              .arg(_pattern.numEntries() * size_t(_numBlocks)));
        // Without reassembly no later matrix is compared with this one.
        if (_constantArrays)
            _solver.releaseValues();
        return goOn("the factorisation");
    }
    // A failed preparation leaves no factorisation, so the next call forms the matrix again.
    _solver.clear();
    _preparedFromCurrentArrays = false;
    if (!undetermined.isEmpty())
        return fail(QStringLiteral("The linear system cannot be solved %1: %2").arg(when(), undetermined));
    return failSolve(reason);
}

// All four pieces move together, so the row scales always stay with the factorisation they were
// formed with.
void KvpFemProcess::swapParked()
{
    std::swap(_solver, _parked.solver);
    std::swap(_preparedFactors, _parked.factors);
    _preparedFixed.swap(_parked.fixed);
    _rowScale.swap(_parked.rowScale);
}

void KvpFemProcess::park()
{
    // Only constant arrays give the same matrix again for the same factors.
    _parked.solver.clear();
    // Otherwise the current factorisation stays in place, and the next setMatrix replaces it.
    if (_constantArrays && _solver.isPrepared())
        swapParked();
}

bool KvpFemProcess::takeParked(double stiffnessFactor, double capacityFactor)
{
    // A parked factorisation is reused only for constant arrays, the same two factors and exactly
    // the same fixed unknowns.
    if (!_constantArrays || !_parked.solver.isPrepared() || _parked.factors[0] != stiffnessFactor
        || _parked.factors[1] != capacityFactor || _parked.fixed != _fixed)
        return false;
    swapParked();
    _preparedFromCurrentArrays = true;
    return true;
}

bool KvpFemProcess::setMatrix(std::vector<double> A, QString& reason)
{
    // The kind is chosen by the size of the whole system, species apart or not.
    KvLinearSolver::Settings settings = _settings;
    settings.kind = KvLinearSolver::kindFor(_settings, _numUnknowns, _physics->dimension());
    _phase = settings.kind == KvLinearSolver::Direct ? "factorising the system matrix"
                                                      : "preparing the preconditioner of the system matrix";
    if (_solver.setMatrix(settings, _physics->dimension(), _pattern, _numBlocks, std::move(A)))
        return true;
    // The solver's error is followed by the names of the unknowns it found dependent, when there
    // are any.
    reason = _solver.error();
    const QString dependent =
        KvDeterminacyCheck(_pattern, _numBlocks, _numSpecies).dependentUnknowns(_solver.dependentUnknowns());
    if (!dependent.isEmpty())
        reason += ": " + dependent;
    return false;
}

bool KvpFemProcess::formSystemMatrix(std::vector<double>& A)
{
    // Needs both K and M, even when the prepared capacity factor is 0, and forms the matrix with
    // the factors of the last preparation.
    if ((_K.empty() || _M.empty()) && !restoreArrays())
        return false;
    A = formMatrix(_preparedFactors[0], _preparedFactors[1]);
    return true;
}

bool KvpFemProcess::solveSystem(double stiffnessFactor, double capacityFactor, std::vector<double> b,
                                std::vector<double>& c, bool stepMatrix)
{
    // prescribe comes first because prepareMatrix compares the new fixed set with the prepared
    // one; c supplies the old values that uncarried unknowns keep.
    if (!prescribe(b, c) || !prepareMatrix(stiffnessFactor, capacityFactor, stepMatrix))
        return false;
    // Fixed rows carry the diagonal scale formMatrix gave them, so b is scaled by it too: with a
    // diagonal of 4 and a value of 2, b becomes 8 and the row solves to 2.
    for (int j = 0; j < _numUnknowns; ++j)
        if (_fixed[size_t(j)])
            b[size_t(j)] *= _rowScale[size_t(j)];
    if (!std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); }))
        return failSolve(invalidRows({}, b));
    _phase = "solving the linear system";
    const KvPhaseTimes::Scope timed(_phaseTimes, KvPhaseTimes::Solves);
    if (!_solver.solve(b, c))
        return failSolve(_solver.error());
    if (_solver.iterations() > 0)
        _logger.log(KvLogCategory::Trace,
                    QStringLiteral("Linear system solved %1 in %2 iterations").arg(when()).arg(_solver.iterations()));
    if (!std::all_of(c.begin(), c.end(), [](double v) { return std::isfinite(v); }))
        return failSolve(QStringLiteral("the solution is not finite"));
    return true;
}

bool KvpFemProcess::solve(double stiffnessFactor, double capacityFactor, std::vector<double> b,
                          std::vector<double> c, bool stepMatrix)
{
    if (!solveSystem(stiffnessFactor, capacityFactor, std::move(b), c, stepMatrix))
        return false;
    // The solution goes into the state variable before the physics computes the values derived
    // from it.
    setValues(c);
    return _physics->calcDerivedResults(true) && checkUserFunctions();
}

void KvpFemProcess::setValues(const std::vector<double>& c)
{
    KvValueAccessor* accessor = _physics->svAc(0);
    const int n = accessor->valueSize();
    const int numNodes = _physics->mesh()->numNodes();
    for (int node = 0; node < numNodes; ++node)
        accessor->setValue(node, c.data() + std::ptrdiff_t(node) * n);
}

// Writes the prescribed values into the state variable at the current time. Each node's other
// species keep their values, because the whole node is copied first. Entries outside the model are
// skipped here rather than failing.
bool KvpFemProcess::applyPrescribedValues()
{
    QList<int> nodes, dofs;
    QList<double> values;
    bool flag = false;
    if (!_physics->fixedNodalDofsBc(nodes, dofs, values, &flag))
        return checkUserFunctions() && fail(QStringLiteral("The prescribed values could not be set %1").arg(when()));
    KvValueAccessor* accessor = _physics->svAc(0);
    std::vector<double> nodeValues(size_t(accessor->valueSize()));
    for (int i = 0; i < nodes.size(); ++i) {
        const int species = dofs[i] - _physics->baseDof(0);
        if (nodes[i] < 0 || nodes[i] >= _physics->mesh()->numNodes() || species < 0 || species >= int(nodeValues.size()))
            continue;
        const double* current = accessor->value(nodes[i]);
        std::copy(current, current + nodeValues.size(), nodeValues.begin());
        nodeValues[size_t(species)] = values[i];
        accessor->setValue(nodes[i], nodeValues.data());
    }
    return checkUserFunctions();
}

bool KvpFemProcess::step(double dt)
{
    return guarded([&] { return prepareStep(dt) && completeStep(); });
}

// Only bad_alloc is caught: the solver is cleared to free its memory, and the message names the
// phase that was running and the system's size.
bool KvpFemProcess::guarded(const std::function<bool()>& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        _solver.clear();
        _preparedFromCurrentArrays = false;
        const QString size = _hasPattern ? QStringLiteral("%1 unknowns, %2 nonzeros in the system matrix")
                                               .arg(_numUnknowns)
                                               .arg(_pattern.numEntries() * size_t(_numBlocks))
                                         : QStringLiteral("%1 unknowns").arg(_numUnknowns);
        return fail(QStringLiteral("Memory ran out %1 while %2 (%3)").arg(when(), _phase, size));
    }
}

bool KvpFemProcess::prepareStep(double dt)
{
    // The step counter rises first, so that messages from here on name the new step.
    ++_step;
    _phase = "setting the prescribed values";
    KvUserFunction::takeError();
    // The old state takes the prescribed values of the old time, so that a value switched on
    // at the start enters both halves of the scheme.
    if (!applyPrescribedValues())
        return false;
    const double t0 = _simulationData->currentTime();
    // The new time comes first, then the old one: from t0 = 1 with dt 0.25 the times become 1.25
    // and 1.
    _simulationData->setTimes(t0 + dt, t0);
    _dt = dt;
    return assemble(true);
}

// Adds the product of a matrix, given entry by entry by value, with c into b. It walks the pattern
// column by column in each block, so that value(k, cj) is entry k times the column's unknown.
template <typename Value>
void KvpFemProcess::addProduct(const Value& value, const std::vector<double>& c, std::vector<double>& b) const
{
    const std::vector<int>& starts = _pattern.columnStarts();
    const std::vector<int>& rows = _pattern.rows();
    const size_t blockSize = _pattern.numEntries(), s = size_t(_numBlocks);
    for (size_t block = 0; block < s; ++block)
        for (size_t j = 0; j < size_t(_pattern.size()); ++j) {
            const double cj = c[j * s + block];
            for (int k = starts[j]; k < starts[j + 1]; ++k)
                b[size_t(rows[size_t(k)]) * s + block] += value(block * blockSize + size_t(k), cj);
        }
}

// Theta scheme: (theta K + M/dt) c1 = (M/dt - (1 - theta) K) c0 + f. With theta 0.5 and dt 0.1 the
// factors are 10 for M and -0.5 for K.
bool KvpFemProcess::completeStep()
{
    // b = (M / dt - (1 - theta) K) c0 + f.
    const double capacity = 1.0 / _dt, stiffness = -(1.0 - _theta);
    // B holds only the combination of its own dt and theta; any other step restores K and M.
    if (!_B.empty() && !(_BFactors[0] == capacity && _BFactors[1] == stiffness) && !restoreArrays())
        return false;
    std::vector<double> b = _f, c = currentValues();
    if (!_B.empty())
        addProduct([&](size_t k, double cj) { return _B[k] * cj; }, c, b);
    else
        addProduct([&](size_t k, double cj) { return (capacity * _M[k] + stiffness * _K[k]) * cj; }, c, b);
    return solve(_theta, capacity, std::move(b), std::move(c), true);
}

// Solves one step of the element sources alone and returns the values in c. The state variable,
// the times and the step counter are then put back, so no step is taken. The arrays stay assembled
// at the new time.
bool KvpFemProcess::reactedValues(double dt, std::vector<double>& c)
{
    const std::vector<double> state = currentValues();
    const double t = _simulationData->currentTime(), tp = _simulationData->previousTime();
    const int step = _step;
    const bool ok = guarded([&] { return prepareStep(dt) && sourcesAlone(c); });
    setValues(state);
    _simulationData->setTimes(t, tp);
    _step = step;
    return ok;
}

bool KvpFemProcess::sourcesAlone(std::vector<double>& c)
{
    // M c = M c0 + dt f of the elements: M alone, so that steps of any length share one
    // factorisation. dt is the step as the physics saw it, from the times it read: for a short
    // step late in a run it may differ from the one asked for.
    _keepCapacity = true;
    if (_M.empty() && !restoreArrays())
        return false;
    const double dt = _simulationData->currentTime() - _simulationData->previousTime();
    std::vector<double> b(_elementSources.size());
    std::transform(_elementSources.begin(), _elementSources.end(), b.begin(), [dt](double f) { return dt * f; });
    c = currentValues();
    // b = dt f + M c0 over the element sources alone; solving with factors 0 and 1 makes the
    // matrix M itself.
    addProduct([&](size_t k, double cj) { return _M[k] * cj; }, c, b);
    return solveSystem(0.0, 1.0, std::move(b), c);
}

bool KvpFemProcess::solveSteady()
{
    KvUserFunction::takeError();
    // Assembles without M; when the coefficients do not depend on the solution, one solve of K c =
    // f suffices.
    return guarded([&] { return assemble(false) && (_solutionDependent ? iterateSteady() : solve(1.0, 0.0, _f, currentValues()));
    });
}

bool KvpFemProcess::iterateSteady()
{
    // Newton's iteration with the sources' derivative S lumped on the diagonal:
    // (K - S) c1 = f(c0) - S c0, the arrays taken at c0.
    double change = 0.0;
    // Each pass: slope at c0, right-hand side f - S c0, K - S in place, then solve. The change is
    // measured against the largest new value: a largest change of 1e-8 against 200 gives 5e-11,
    // which converges.
    for (int i = 1; i <= _steadyIterationLimit; ++i) {
        const std::vector<double> c0 = currentValues();
        std::vector<double> slope;
        if (!sourceSlope(c0, slope))
            return false;
        std::vector<double> b = _f;
        for (size_t u = 0; u < b.size(); ++u)
            b[u] -= slope[u] * c0[u];
        // Changes _K directly, so the next assembly starts from clean arrays again.
        addToDiagonal(slope, -1.0);
        std::vector<double> c = currentValues();
        if (!solveSystem(1.0, 0.0, std::move(b), c))
            return false;
        double largestChange = 0.0;
        for (size_t u = 0; u < c.size(); ++u)
            largestChange = std::max(largestChange, std::fabs(c[u] - c0[u]));
        const double largest = largestMagnitude(c);
        change = largestChange > 0.0 ? largestChange / largest : 0.0;
        setValues(c);
        if (!_physics->calcDerivedResults(true) || !checkUserFunctions())
            return false;
        if (change <= steadyTolerance) {
            _logger.log(KvLogCategory::Trace, QStringLiteral("The steady solve converged in %1 iterations").arg(i));
            return true;
        }
        // Reassembles at the new solution for the next pass; the last pass skips this, since the
        // error follows anyway.
        if (i < _steadyIterationLimit && !assemble(false))
            return false;
    }
    return fail(QStringLiteral("The steady solve did not converge: the coefficients depend on the solution, and "
                               "after %1 iterations the last one still changed it by %2 of its largest value "
                               "(the tolerance is %3)")
                    .arg(_steadyIterationLimit)
                    .arg(change, 0, 'g', 3)
                    .arg(steadyTolerance));
}

// Moves every unknown by the same h at once, so one extra assembly gives each source's change
// along the diagonal only. h is 1e-7 of the largest value, 5e-6 when that is 50, or 1e-7 when all
// are zero.
bool KvpFemProcess::sourceSlope(const std::vector<double>& c0, std::vector<double>& slope)
{
    // The sources at c0 + h in every unknown against those at c0; the arrays end assembled at c0.
    const double largest = largestMagnitude(c0);
    const double h = slopeShare * (largest > 0.0 ? largest : 1.0);
    std::vector<double> shifted = c0;
    for (double& v : shifted)
        v += h;
    setValues(shifted);
    // The coefficients depend on the solution here, so the arrays are never constant and assemble
    // always reassembles.
    const bool ok = assemble(false);
    slope = _f;
    setValues(c0);
    // Assembling again at c0 leaves K and f for the solve at c0 and supplies the base sources of
    // the difference.
    if (!ok || !assemble(false))
        return false;
    for (size_t u = 0; u < slope.size(); ++u)
        slope[u] = (slope[u] - _f[u]) / h;
    return true;
}

// Adds factor d to each diagonal entry of K, block by block; with factor -1 this gives K - S.
void KvpFemProcess::addToDiagonal(const std::vector<double>& d, double factor)
{
    const size_t blockSize = _pattern.numEntries(), s = size_t(_numBlocks);
    for (size_t block = 0; block < s; ++block)
        for (size_t j = 0; j < size_t(_pattern.size()); ++j)
            _K[block * blockSize + size_t(_pattern.diagonal(int(j)))] += factor * d[j * s + block];
}
