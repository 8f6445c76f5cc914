/*
 * Keeps the plug-in name and a logger named after it; by default it reports no object types for
 * any category.
 */
#include "KvPluginObjectFactory.h"

KvPluginObjectFactory::KvPluginObjectFactory(const QString& pluginName)
    : _pluginName(pluginName), _logger(pluginName)
{
}

KvPluginObjectFactory::~KvPluginObjectFactory() = default;

QStringList KvPluginObjectFactory::objectTypes(const QString&) const
{
    return {};
}
