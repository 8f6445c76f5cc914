/*
 * Logs resident memory read from the Linux process status file, only when trace output is enabled.
 */
#include "KvLogMemoryUsage.h"

#include "KvLogCategory.h"

#include <QFile>
#include <QString>

namespace {
QString residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    return QStringLiteral("unknown");
}
}

void KvLogMemoryUsage(const KvLogCategory& logger, const QString& text)
{
    if (logger.isEnabled(KvLogCategory::Trace))
        logger.log(KvLogCategory::Trace, QStringLiteral("Memory in use %1: %2").arg(text, residentMemory()));
}
