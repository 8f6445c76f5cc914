#pragma once

#include <QElapsedTimer>

#include <cstdio>

// The progress of a time loop on one terminal line that updates in place: time reached, step k
// of n, elapsed and remaining time. Shown only when enabled (the stream is a terminal) and the
// run has lasted a couple of seconds.
class KvProgress
{
public:
    KvProgress(long numSteps, bool enabled, std::FILE* stream = stderr);
    ~KvProgress();
    KvProgress(const KvProgress&) = delete;
    KvProgress& operator=(const KvProgress&) = delete;

    void update(long step, double time);
    // Ends the line, when one was shown.
    void finish();

private:
    long _numSteps;
    bool _enabled;
    bool _shown = false;
    qint64 _lastShown = 0;
    std::FILE* _stream;
    QElapsedTimer _clock;
};
