/*
 * Stops at the first record with link kind zero whose first shape has its flag unset.
 */
#include "KvComputedValues.h"

#include <algorithm>

bool kvListsComputedValues(const KvpFemPhysicsCommon::ValueList& records)
{
    return std::any_of(records.begin(), records.end(), [](const KvpFemPhysicsCommon::Value& record) {
        return record.linkKind == 0 && !record.shapes.isEmpty() && !record.shapes.first().flag;
    });
}
