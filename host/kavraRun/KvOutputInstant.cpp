#include "KvOutputInstant.h"

#include "KvSimulationData.h"
#include "KvpFemProcess.h"
#include "LuaTable.h"

#include <QStringList>

KvOutputInstant::KvOutputInstant(KvpFemProcess& process, KvSimulationData& simulationData, bool chemistryAtStepStart,
                                 Write write)
    : _process(process), _simulationData(simulationData), _chemistryAtStepStart(chemistryAtStepStart),
      _write(std::move(write))
{
}

bool KvOutputInstant::chemistryAtStepStart(const LuaTable& physics)
{
    const QString type = physics.getField("type").toString();
    if (type != QLatin1String("iphreeqc") && type != QLatin1String("chemicalReaction"))
        return false;
    const QString reaction = physics.getField("attributes").value<LuaTable>().getField("reactionType").toString();
    // The kinetic forms reach the end of the step they run over.
    QStringList kinetic{"Kinetics", "mixed"};
    if (type == QLatin1String("chemicalReaction"))
        kinetic << "Alkalinity";
    return !kinetic.contains(reaction);
}

bool KvOutputInstant::reached(double time)
{
    if (!_chemistryAtStepStart)
        return _write(time);
    _waiting << time;
    return true;
}

bool KvOutputInstant::step(double dt)
{
    _lastStep = dt;
    return _process.prepareStep(dt) && writeWaiting(false) && _process.completeStep();
}

bool KvOutputInstant::finish()
{
    if (_waiting.isEmpty())
        return true;
    const double now = _simulationData.currentTime(), before = _simulationData.previousTime();
    const bool ok = _process.prepareStep(_lastStep) && writeWaiting(true);
    _simulationData.setTimes(now, before);
    return ok;
}

bool KvOutputInstant::writeWaiting(bool keepState)
{
    if (_waiting.isEmpty())
        return true;
    const std::vector<double> state = _process.currentValues();
    std::vector<double> reacted;
    if (!_process.reactedValues(reacted))
        return false;
    _process.setValues(reacted);
    bool ok = true;
    for (double time : _waiting)
        ok = ok && _write(time);
    _waiting.clear();
    if (!keepState)
        _process.setValues(state);
    return ok;
}
