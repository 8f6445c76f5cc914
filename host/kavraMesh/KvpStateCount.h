#pragma once

#include "KvLogCategory.h"

#include <QMap>
#include <QVariant>

// False, with a message, when a state's control map holds the key with a count other than the
// mesh's; true when it holds the same count or none.
bool kvpSameStateCount(const QMap<QString, QVariant>& map, const char* key, int count, const KvLogCategory& logger);
