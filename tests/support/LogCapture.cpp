/*
 * Collects Qt messages while a capture lives: the constructor limits debug output to the matching
 * categories, points a file-wide pointer at itself and installs a handler that appends to it; the
 * destructor restores the previous handler. The pointer holds one capture, so captures must not
 * overlap.
 */
#include "LogCapture.h"

#include <QLoggingCategory>

namespace {
LogCapture* active = nullptr;
}

LogCapture::LogCapture(const QString& enabledCategories)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n%1.debug=true").arg(enabledCategories));
    active = this;
    _previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(_previous);
    active = nullptr;
    QLoggingCategory::setFilterRules(QString());
}

void LogCapture::handler(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (active)
        active->_entries.append({QString::fromLatin1(context.category), text});
}

QStringList LogCapture::texts() const
{
    QStringList result;
    for (const Entry& e : _entries)
        result << e.text;
    return result;
}

QStringList LogCapture::texts(const QString& category) const
{
    QStringList result;
    for (const Entry& e : _entries)
        if (e.category == category)
            result << e.text;
    return result;
}
