#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class KvNodeValueStore;
class KvSimulationData;
class KvpFemPhysicsCommon;
class KvpFemProcess;

// Writes the output times of a time loop with the values of their instant.
//
// A physics whose metadata lists node attributes that it computes itself (the geochemical
// models) computes them from the state when a step is prepared: after a solve the state holds
// transported values that this computation has not seen yet, and the node attributes belong to
// the step before. For such a physics an output time is written with the state that the
// preparation of a vanishing step h reaches through its element sources alone, beside the node
// attributes it computed: equilibria are reached, kinetic reactants barely move. The
// preparation runs twice, over h and h / 2, each time from the same state, node attributes and
// files; an unknown whose value follows the length of the step rather than settling (its
// change over h / 2 differs from that over h by more than 1e-6 of its size) keeps the value it
// had. While the time loop goes on those runs read copies of the engine's node files in the
// working directory (KvEngineFiles), and the state and node attributes are put back after the
// write, so that the run goes on as if nothing had been written. When the time loop ends, the
// times still waiting are written and the second run is left in place: its files, state and
// node attributes stay as written. Any other physics is written when its time is reached.
class KvOutputInstant
{
public:
    using Write = std::function<bool(double time)>;

    KvOutputInstant(KvpFemProcess& process, const KvpFemPhysicsCommon& physics, KvSimulationData& simulationData,
                    Write write);

    // Whether a physics with this metadata computes node attributes of its own.
    static bool computesNodeValues(const QMap<QString, QVariant>& metaData);

    // The state describes the time now.
    bool reached(double time);
    // One step of the time loop.
    bool step(double dt);
    // The end of the time loop.
    bool finish();

    // Why the last call failed, when the process does not tell.
    const QString& error() const { return _error; }

private:
    bool writeWaiting(bool last);
    // The state of the instant now: the preparations over h and h / 2, the second one in the
    // working directory when inPlace.
    bool instantValues(const KvNodeValueStore& nodeValues, bool inPlace, std::vector<double>& values);
    bool reactedInScratch(double h, std::vector<double>& values);
    double vanishingStep() const;

    KvpFemProcess& _process;
    const KvpFemPhysicsCommon& _physics;
    KvSimulationData& _simulationData;
    bool _computesNodeValues;
    QStringList _engineFiles;
    Write _write;
    QList<double> _waiting;
    double _lastStep = 0.0;
    QString _error;
};
