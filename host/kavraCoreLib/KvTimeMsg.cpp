/*
 * Times a scope: the constructor logs a start trace and starts the clock, and the destructor logs
 * the elapsed milliseconds.
 */
#include "KvTimeMsg.h"

KvTimeMsg::KvTimeMsg(const KvLogCategory& logger, const QString& text) : _logger(logger), _text(text)
{
    _logger.log(KvLogCategory::Trace, QStringLiteral("%1: started").arg(_text));
    _timer.start();
}

KvTimeMsg::~KvTimeMsg()
{
    _logger.log(KvLogCategory::Trace, QStringLiteral("%1: done in %2 ms").arg(_text).arg(_timer.elapsed()));
}
