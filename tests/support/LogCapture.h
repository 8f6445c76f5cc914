#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Captures Qt messages while alive and enables the debug output of the categories matching a
// filter rule pattern (e.g. "ReactiveTransport.*").
class LogCapture
{
public:
    explicit LogCapture(const QString& enabledCategories = QStringLiteral("*"));
    ~LogCapture();

    struct Entry
    {
        QString category;
        QString text;
    };
    const QList<Entry>& entries() const { return _entries; }
    QStringList texts() const;
    // Texts logged on one category, such as "ReactiveTransport.4".
    QStringList texts(const QString& category) const;
    void clear() { _entries.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QList<Entry> _entries;
    QtMessageHandler _previous;
};
