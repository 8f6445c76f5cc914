#pragma once

#include "KvLogCategory.h"

#include <QElapsedTimer>

// Logs a trace message when created and another with the elapsed time when destroyed.
class KvTimeMsg
{
public:
    KvTimeMsg(const KvLogCategory& logger, const QString& text);
    ~KvTimeMsg();
    KvTimeMsg(const KvTimeMsg&) = delete;
    KvTimeMsg& operator=(const KvTimeMsg&) = delete;

private:
    const KvLogCategory& _logger;
    QString _text;
    QElapsedTimer _timer;
};
