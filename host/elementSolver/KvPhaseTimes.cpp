/*
 * Accumulates wall-clock seconds per phase using a stack of open phases. Each enter or leave first
 * books the time since the last change to the innermost open phase, so a nested phase takes its
 * time away from the one around it. report adds the untimed remainder and the total since
 * construction.
 */
#include "KvPhaseTimes.h"

#include <algorithm>
#include <numeric>

KvPhaseTimes::KvPhaseTimes() : _started(Clock::now()), _since(_started) {}

const char* KvPhaseTimes::name(Phase phase)
{
    static const char* const names[NumPhases] = {"script",  "load",   "pattern", "assembly",
                                                 "factorisation", "solves", "steps",   "output"};
    return names[phase];
}

void KvPhaseTimes::book()
{
    const Clock::time_point now = Clock::now();
    // With no phase open the time is booked nowhere, so it shows up as "other".
    if (!_open.empty())
        _seconds[_open.back()] += std::chrono::duration<double>(now - _since).count();
    _since = now;
}

void KvPhaseTimes::enter(Phase phase)
{
    book();
    _open.push_back(phase);
}

void KvPhaseTimes::leave()
{
    book();
    // Pops the innermost phase, so each leave must pair with an earlier enter, as Scope ensures.
    _open.pop_back();
}

QString KvPhaseTimes::report() const
{
    const double total = std::chrono::duration<double>(Clock::now() - _started).count();
    const double timed = std::accumulate(_seconds.begin(), _seconds.end(), 0.0);
    QString text;
    auto line = [&text](const char* name, double seconds) {
        text += QStringLiteral("phase %1 %2\n").arg(QLatin1String(name), -14).arg(seconds, 0, 'f', 3);
    };
    for (int phase = 0; phase < NumPhases; ++phase)
        line(name(Phase(phase)), _seconds[size_t(phase)]);
    // The clamp keeps "other" at zero or above.
    line("other", std::max(0.0, total - timed));
    line("total", total);
    return text;
}
