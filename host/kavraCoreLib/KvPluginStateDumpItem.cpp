/*
 * Default hooks for saving and loading state do nothing, so a subclass overrides only the steps it
 * needs; adding items reports success.
 */
#include "KvPluginStateDumpItem.h"

KvPluginStateDumpItem::~KvPluginStateDumpItem() = default;

bool KvPluginStateDumpItem::addStateItemsToGroup(KvStateDump*)
{
    return true;
}

void KvPluginStateDumpItem::stateAboutToBeSaved(KvStateDump*) {}

void KvPluginStateDumpItem::stateSaved(KvStateDump*) {}

void KvPluginStateDumpItem::stateAboutToBeLoaded(KvStateDump*) {}

void KvPluginStateDumpItem::stateLoaded(KvStateDump*) {}
