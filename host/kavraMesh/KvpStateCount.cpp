/*
 * Checks a count stored in a loaded state's control map against the mesh's count, logging a
 * failure when they differ.
 */
#include "KvpStateCount.h"

bool kvpSameStateCount(const QMap<QString, QVariant>& map, const char* key, int count, const KvLogCategory& logger)
{
    const auto it = map.constFind(key);
    // A missing key counts as a match; a value that does not convert to int compares as 0.
    if (it == map.constEnd() || it->toInt() == count)
        return true;
    logger.log(KvLogCategory::Failure,
               QStringLiteral("Error loading mesh state: %1 is %2 in the state but %3 in the mesh")
                   .arg(key)
                   .arg(it->toInt())
                   .arg(count));
    return false;
}
