/*
 * Gives each named plug-in logger five Qt categories, one per level, kept in a registry that is
 * never freed.
 */
#include "KvLogCategory.h"

#include <QLoggingCategory>
#include <QMutex>

#include <map>
#include <memory>

namespace {
struct NamedCategory
{
    explicit NamedCategory(const QByteArray& n) : name(n), category(name.constData()) {}
    QByteArray name;  // QLoggingCategory keeps a pointer to its name
    QLoggingCategory category;
};

// Categories live for the whole process, shared by every KvLogCategory of the same name.
const QLoggingCategory* sharedCategory(const QByteArray& name)
{
    static QMutex mutex;
    // Heap-allocated and never deleted, so categories outlive static destruction and copies never
    // dangle; the mutex guards lookups from several threads.
    static auto* registry = new std::map<QByteArray, std::unique_ptr<NamedCategory>>;
    QMutexLocker lock(&mutex);
    // A repeated name returns the existing entry.
    std::unique_ptr<NamedCategory>& entry = (*registry)[name];
    if (!entry)
        entry = std::make_unique<NamedCategory>(name);
    return &entry->category;
}

int clampLevel(int level)
{
    // E.g. -3 becomes 0 and 7 becomes 4.
    return level < 0 ? 0 : (level >= KvLogCategory::NumLevels ? KvLogCategory::NumLevels - 1 : level);
}
}

KvLogCategory::KvLogCategory(const QString& name) : _name(name)
{
    for (int level = 0; level < NumLevels; ++level)
        _categories[level] = sharedCategory(QStringLiteral("%1.%2").arg(name).arg(level).toUtf8());
}

const QLoggingCategory& KvLogCategory::qtCategory(int level) const
{
    return *_categories[clampLevel(level)];
}

bool KvLogCategory::isEnabled(int level) const
{
    return qtCategory(level).isDebugEnabled();
}

void KvLogCategory::log(int level, const QString& text) const
{
    const QLoggingCategory& category = qtCategory(level);
    // Checking first avoids building a message that would be dropped.
    if (category.isDebugEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << text;
}
