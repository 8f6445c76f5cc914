#include "KvConcentrationRange.h"

#include "KvElementMesh.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {
const double allowance = 0.01;
}

KvConcentrationRange::KvConcentrationRange(const KvpFemPhysicsCommon& physics)
    : _physics(physics), _low(std::numeric_limits<double>::infinity()), _high(-_low), _smallest{_low}, _largest{_high}
{
    QList<int> nodes, dofs;
    QList<double> values;
    bool flag = false;
    const KvValueAccessor* state = physics.svAc(0);
    if (!state || !physics.fixedNodalDofsBc(nodes, dofs, values, &flag))
        return;
    const int numNodes = physics.mesh()->numNodes(), numSpecies = state->valueSize();
    for (int i = 0; i < nodes.size(); ++i) {
        const int species = dofs[i] - physics.baseDof(0);
        if (nodes[i] < 0 || nodes[i] >= numNodes || species < 0 || species >= numSpecies)
            continue;
        _prescribedNodes.push_back(nodes[i]);
        _prescribedSpecies.push_back(species);
        _low = std::min(_low, values[i]);
        _high = std::max(_high, values[i]);
    }
    for (int node = 0; node < numNodes; ++node)
        for (int k = 0; k < numSpecies; ++k) {
            _low = std::min(_low, state->value(node)[k]);
            _high = std::max(_high, state->value(node)[k]);
        }
}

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

QString KvConcentrationRange::note() const
{
    const double margin = allowance * (_high - _low);
    if (!(margin > 0.0))
        return QString();
    const auto text = [](const char* which, const Extreme& e) {
        return QStringLiteral("the %1 %2 (node %3, species %4, time %5)")
            .arg(which)
            .arg(e.value, 0, 'g', 4)
            .arg(e.node + 1)
            .arg(e.species + 1)
            .arg(e.time);
    };
    QStringList outside;
    if (_smallest.node >= 0 && _smallest.value < _low - margin)
        outside << text("smallest", _smallest);
    if (_largest.node >= 0 && _largest.value > _high + margin)
        outside << text("largest", _largest);
    if (outside.isEmpty())
        return QString();
    return QStringLiteral("the concentrations left the range of the initial and prescribed values, %1 to %2, by more "
                          "than 1 %: %3; unless reactions or sources put them there, the steps or the cells are too "
                          "coarse for the front (see the Peclet and Courant notes)")
        .arg(_low)
        .arg(_high)
        .arg(outside.join(", "));
}
