#pragma once

#include "KvPath.h"

#include <functional>
#include <utility>

// The simulation context handed to every plug-in object: the time of the step being computed,
// the time of the last completed step, and the model's path resolver. A plug-in with long loops
// of its own asks between their items whether the host was asked to stop (Ctrl-C, SIGTERM), and
// tells the host when its own files in the working folder, not the model's data, failed it.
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

    void setInterruptCheck(std::function<bool()> interrupted) { _interrupted = std::move(interrupted); }
    bool interruptRequested() const { return _interrupted && _interrupted(); }

    void reportFileFailure() { _fileFailure = true; }
    bool fileFailureReported() const { return _fileFailure; }

private:
    double _currentTime = 0.0;
    double _previousTime = 0.0;
    KvPath _path;
    std::function<bool()> _interrupted;
    bool _fileFailure = false;
};
