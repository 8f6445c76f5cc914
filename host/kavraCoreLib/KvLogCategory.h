#pragma once

#include <QString>

class QLoggingCategory;

// The log category of a plug-in: one Qt logging category per level, named "<name>.<level>".
// A message is emitted as a Qt debug message only when its level's category has debug output
// enabled. Copies share the process-wide Qt categories, so a copy never dangles.
class KvLogCategory
{
public:
    enum Level
    {
        Debug = 0,
        Detail = 1,
        Trace = 2,
        Info = 3,
        Failure = 4,
        NumLevels = 5
    };

    explicit KvLogCategory(const QString& name);

    const QString& name() const { return _name; }
    const QLoggingCategory& qtCategory(int level) const;
    bool isEnabled(int level) const;
    void log(int level, const QString& text) const;

private:
    QString _name;
    const QLoggingCategory* _categories[NumLevels];
};
