/*
 * Tracks the range of concentrations that a run's inputs bound, and the extremes the state
 * actually reaches, then writes a note with likely causes when an extreme leaves that range. The
 * constructor seeds _low and _high from the prescribed fixed values and the initial state. It also
 * remembers the node and species of each prescribed value. reached is called at each time the run
 * reaches: it widens _low and _high by the current prescribed values and updates the smallest and
 * largest Extreme over all nodes and species. note passes the range through the physics'
 * solutionBounds and picks causes from the Signs.
 */
#include "KvConcentrationRange.h"

#include "KvElementMesh.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Fraction of the bound range by which an extreme must pass it to be noted: a range of 0 to 2
// gives a margin of 0.02.
const double allowance = 0.01;
// The steps after the start in which an oscillation of the Crank-Nicolson weighting is taken
// for the likely cause.
const int startSteps = 10;
// The dispersion number below which the storage of linear cells undershoots, above which
// theta below 1 rings.
const double storageLimit = 1.0 / 6.0;

// An infinite end names only the other one: low -inf and high 5 give "at most 5". note returns
// before both ends are infinite.
QString boundText(double low, double high)
{
    if (std::isinf(low))
        return QStringLiteral("at most %1").arg(high);
    if (std::isinf(high))
        return QStringLiteral("%1 or more").arg(low);
    return QStringLiteral("%1 to %2").arg(low).arg(high);
}
}

// _low starts at +infinity and _high at -infinity, so the first value taken replaces both;
// _smallest and _largest start from the same values for reached.
KvConcentrationRange::KvConcentrationRange(const KvpFemPhysicsCommon& physics, const Signs& signs)
    : _physics(physics),
      _signs(signs),
      _low(std::numeric_limits<double>::infinity()),
      _high(-_low),
      _smallest{_low},
      _largest{_high}
{
    QList<int> nodes, dofs;
    QList<double> values;
    bool flag = false;
    // Without a state accessor for variable 0, or without fixed nodal conditions, even the initial
    // state is not read and the range stays +inf to -inf.
    const KvValueAccessor* state = physics.svAc(0);
    if (!state || !physics.fixedNodalDofsBc(nodes, dofs, values, &flag))
        return;
    const int numNodes = physics.mesh()->numNodes(), numSpecies = state->valueSize();
    for (int i = 0; i < nodes.size(); ++i) {
        // A condition's dof minus the physics' first dof is the species index; entries off the
        // mesh or outside the state's species are skipped.
        const int species = dofs[i] - physics.baseDof(0);
        if (nodes[i] < 0 || nodes[i] >= numNodes || species < 0 || species >= numSpecies)
            continue;
        _prescribedNodes.push_back(nodes[i]);
        _prescribedSpecies.push_back(species);
        _low = std::min(_low, values[i]);
        _high = std::max(_high, values[i]);
    }
    // Every node's initial value of every species also bounds the range.
    for (int node = 0; node < numNodes; ++node)
        for (int k = 0; k < numSpecies; ++k) {
            _low = std::min(_low, state->value(node)[k]);
            _high = std::max(_high, state->value(node)[k]);
        }
}

// Prescribed values are read back from the state at each reached time, so a condition that changes
// over time widens the range. An extreme keeps the first node, species and time at which a
// strictly new value appears.
void KvConcentrationRange::reached(double time)
{
    const KvValueAccessor* state = _physics.svAc(0);
    if (!state)
        return;
    for (size_t i = 0; i < _prescribedNodes.size(); ++i) {
        const double value = state->value(_prescribedNodes[i])[_prescribedSpecies[i]];
        _low = std::min(_low, value);
        _high = std::max(_high, value);
    }
    const int numNodes = _physics.mesh()->numNodes(), numSpecies = state->valueSize();
    for (int node = 0; node < numNodes; ++node) {
        const double* c = state->value(node);
        for (int k = 0; k < numSpecies; ++k) {
            if (c[k] < _smallest.value)
                _smallest = {c[k], node, k, time};
            if (c[k] > _largest.value)
                _largest = {c[k], node, k, time};
        }
    }
}

// The margin uses the bound range where it is finite, and the range seen from the inputs at an
// infinite end. A NaN or non-positive margin gives no note. Example: with inputs 0 to 1 and the
// bounds unchanged, the margin is 0.01, so a smallest of -0.02 is noted and -0.005 is not.
QString KvConcentrationRange::note() const
{
    double low = _low, high = _high;
    _physics.solutionBounds(low, high);
    const double margin = allowance * ((std::isinf(high) ? _high : high) - (std::isinf(low) ? _low : low));
    if (!(margin > 0.0) || (std::isinf(low) && std::isinf(high)))
        return QString();
    // Node and species are written from 1.
    const auto text = [](const char* which, const Extreme& e) {
        return QStringLiteral("the %1 %2 (node %3, species %4, time %5)")
            .arg(which)
            .arg(e.value, 0, 'g', 4)
            .arg(e.node + 1)
            .arg(e.species + 1)
            .arg(e.time);
    };
    QStringList outside;
    std::vector<double> times;
    // node >= 0 means reached has recorded a value.
    if (_smallest.node >= 0 && _smallest.value < low - margin) {
        outside << text("smallest", _smallest);
        times.push_back(_smallest.time);
    }
    if (_largest.node >= 0 && _largest.value > high + margin) {
        outside << text("largest", _largest);
        times.push_back(_largest.time);
    }
    if (outside.isEmpty())
        return QString();
    return QStringLiteral("the concentrations left the range that the inputs bound, %1, by more than 1 %: %2; likely "
                          "cause: %3")
        .arg(boundText(low, high), outside.join(", "), causes(times));
}

// Each test that holds adds one cause; the coarse-grid fallback is used only when none holds.
QString KvConcentrationRange::causes(const std::vector<double>& times) const
{
    QStringList causes;
    const KvDispersionNumbers& r = _signs.dispersion;
    // Only a positive smallest number counts: both numbers are 0 when no cell has flow.
    if (r.smallest > 0.0 && r.smallest < storageLimit)
        causes << QStringLiteral("steps short for the cells (a dispersion number D*dt/(k*h^2) of %1 along the flow, "
                                 "below 1/6: the storage undershoots ahead of a front whatever theta; longer steps or "
                                 "shorter cells bring it up)")
                      .arg(r.smallest, 0, 'g', 3);
    // The Crank-Nicolson cause needs an out-of-range extreme within the first ten steps: start 0
    // and step 60 give startEnd 600.
    const double startEnd = _signs.start + startSteps * _signs.step;
    // A steady run (step 0) and theta 1 are excluded, and so is a largest dispersion number in (0,
    // 1/6], where the storage cause already applies to every cell.
    if (_signs.theta < 1.0 && _signs.step > 0.0 && !(r.largest > 0.0 && r.largest <= storageLimit)
        && std::any_of(times.begin(), times.end(), [&](double t) { return t <= startEnd; }))
        causes << QStringLiteral("the Crank-Nicolson start (with theta %1 the jump between the initial and the "
                                 "prescribed values rings over the first steps; theta = 1 damps it)")
                      .arg(_signs.theta);
    if (_signs.pecletNote)
        causes << QStringLiteral("cells long for the flow (the Peclet note)");
    if (_signs.courantNote)
        causes << QStringLiteral("steps long for the front (the Courant note)");
    if (causes.isEmpty())
        causes << QStringLiteral("steps or cells too coarse for the front");
    return causes.join("; ");
}
