/*
 * Draws a one-line progress report that rewrites itself with a carriage return, throttled by a
 * clock started at construction. update() prints only after a quiet period, and at most once per
 * refresh interval. finish(), which the destructor also calls, ends the line with a newline only
 * if something was drawn.
 */
#include "KvProgress.h"

#include <QString>

namespace {
const qint64 quietMilliseconds = 2000;
const qint64 refreshMilliseconds = 250;
}

KvProgress::KvProgress(long numSteps, bool enabled, std::FILE* stream)
    : _numSteps(numSteps), _enabled(enabled), _stream(stream)
{
    _clock.start();
}

KvProgress::~KvProgress()
{
    finish();
}

void KvProgress::update(long step, double time)
{
    const qint64 elapsed = _clock.elapsed();
    // A step of 0 or less is refused, so the estimate below never divides by zero.
    if (!_enabled || elapsed < quietMilliseconds || elapsed - _lastShown < refreshMilliseconds || step <= 0)
        return;
    _lastShown = elapsed;
    _shown = true;
    const double seconds = double(elapsed) / 1000.0;
    // The remaining time extrapolates the average so far: 10 s elapsed at step 20 of 100 gives 10
    // * 80 / 20 = 40 s.
    const double remaining = seconds * double(_numSteps - step) / double(step);
    const QString line = QStringLiteral("\rt = %1  step %2 of %3  %4 s elapsed, about %5 s left   ")
                             .arg(QString::number(time, 'g', 6), -12)
                             .arg(step)
                             .arg(_numSteps)
                             .arg(qRound64(seconds))
                             .arg(qRound64(remaining));
    std::fputs(line.toLocal8Bit().constData(), _stream);
    std::fflush(_stream);
}

void KvProgress::finish()
{
    if (_shown)
        std::fputc('\n', _stream);
    _shown = false;
}
