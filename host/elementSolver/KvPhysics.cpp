#include "KvPhysics.h"

// Places physics objects in the "Physics" plugin category.
const char* KvPhysics::pluginCategory() const
{
    return "Physics";
}
