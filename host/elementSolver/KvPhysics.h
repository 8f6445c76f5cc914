#pragma once

#include "KvPluginObject.h"

// Root of the host's physics objects.
class KvPhysics : public KvPluginObject
{
public:
    using KvPluginObject::KvPluginObject;

    const char* pluginCategory() const override;
};
