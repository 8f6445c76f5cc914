#pragma once

#include "KvPath.h"

// The simulation context handed to every plug-in object: the time of the step being computed,
// the time of the last completed step, and the model's path resolver.
class KvSimulationData
{
public:
    double currentTime() const { return _currentTime; }
    double previousTime() const { return _previousTime; }
    void setTimes(double current, double previous)
    {
        _currentTime = current;
        _previousTime = previous;
    }

    const KvPath& path() const { return _path; }
    KvPath& path() { return _path; }

private:
    double _currentTime = 0.0;
    double _previousTime = 0.0;
    KvPath _path;
};
