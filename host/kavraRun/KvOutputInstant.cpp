/*
 * Holds back the output times of a physics that computes its own node attributes until the next
 * step or the end of the loop, then writes them with a state reached by two short preparations;
 * other physics are written at once. reached queues times, step writes the queue before advancing,
 * and finish writes what remains. Around the write, the node attributes and state are saved and,
 * except at the end, put back.
 */
#include "KvOutputInstant.h"

#include "KvComputedValues.h"
#include "KvElementMesh.h"
#include "KvEngineFiles.h"
#include "KvNodeValueStore.h"
#include "KvScratchDirectory.h"
#include "KvSimulationData.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemProcess.h"

#include <algorithm>
#include <cmath>

namespace {
// The vanishing step, as a share of the time loop's step; it is raised where the time itself
// would not resolve it.
const double vanishingShare = 1e-9;
const double timeResolution = 1e-12;
// An unknown settles when halving the vanishing step changes it by at most this share of its size.
const double settled = 1e-6;
}

KvOutputInstant::KvOutputInstant(KvpFemProcess& process, const KvpFemPhysicsCommon& physics,
                                 KvSimulationData& simulationData, Write write)
    : _process(process), _physics(physics), _simulationData(simulationData),
      _computesNodeValues(computesNodeValues(*physics.physicsMetaDataMap())), _write(std::move(write))
{
    if (_computesNodeValues)
        _engineFiles = kvEngineFiles(physics.mesh()->numNodes());
}

bool KvOutputInstant::computesNodeValues(const QMap<QString, QVariant>& metaData)
{
    return kvListsComputedValues(metaData.value("nodeAttributes").value<KvpFemPhysicsCommon::ValueList>());
}

bool KvOutputInstant::reached(double time)
{
    // Without node values of its own, the current state already belongs to this instant, so it is
    // written now.
    if (!_computesNodeValues)
        return _write(time);
    _waiting << time;
    return true;
}

bool KvOutputInstant::step(double dt)
{
    // The queue is written before the process steps, while the state still describes the queued
    // times; the step is skipped when a write fails.
    const bool written = writeWaiting(false);
    _lastStep = dt;
    return written && _process.step(dt);
}

bool KvOutputInstant::finish()
{
    return writeWaiting(true);
}

bool KvOutputInstant::writeWaiting(bool last)
{
    if (_waiting.isEmpty())
        return true;
    _error.clear();
    // Copies of the node attributes and the state are taken before instantValues changes them, so
    // the run can go on from them when this is not the last write.
    const KvNodeValueStore nodeValues(_physics);
    const std::vector<double> state = _process.currentValues();
    std::vector<double> values;
    bool ok = instantValues(nodeValues, last, values);
    if (ok) {
        _process.setValues(values);
        for (double time : _waiting)
            ok = ok && _write(time);
    }
    _waiting.clear();
    if (!last) {
        nodeValues.restore();
        _process.setValues(state);
    }
    return ok;
}

bool KvOutputInstant::instantValues(const KvNodeValueStore& nodeValues, bool inPlace, std::vector<double>& values)
{
    const double h = vanishingStep();
    std::vector<double> overH;
    if (!reactedInScratch(h, overH))
        return false;
    nodeValues.restore();
    // The node attributes are put back before the second preparation so both runs start alike; at
    // the end of the loop, the h / 2 run is done in the working directory and kept.
    if (!(inPlace ? _process.reactedValues(h / 2, values) : reactedInScratch(h / 2, values)))
        return false;
    const std::vector<double> state = _process.currentValues();
    for (size_t u = 0; u < values.size(); ++u) {
        const double size = std::max(std::fabs(state[u]), std::fabs(values[u]));
        // An unknown whose h and h / 2 values differ by more than settled times the larger of its
        // state and new value keeps its state. State 1.0, 1.2 over h and 1.1 over h / 2 give 0.1 >
        // 1.1e-6, so 1.0 stays. A NaN difference fails the test and also keeps the state.
        if (!(std::fabs(values[u] - overH[u]) <= settled * size))
            values[u] = state[u];
    }
    return true;
}

bool KvOutputInstant::reactedInScratch(double h, std::vector<double>& values)
{
    const KvScratchDirectory scratch(_engineFiles);
    if (!scratch.entered()) {
        _error = scratch.error();
        return false;
    }
    return _process.reactedValues(h, values);
}

double KvOutputInstant::vanishingStep() const
{
    // With a step of 10 at time 1e5, the step term 1e-8 loses to the time term 1e-7; before the
    // first step, _lastStep is 0 and only the time term counts.
    return std::max(vanishingShare * _lastStep, timeResolution * std::fabs(_simulationData.currentTime()));
}
