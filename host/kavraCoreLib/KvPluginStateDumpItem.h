#pragma once

class KvStateDump;

// An object that takes part in saving and loading a simulation state.
class KvPluginStateDumpItem
{
public:
    virtual ~KvPluginStateDumpItem();
    virtual bool addStateItemsToGroup(KvStateDump* dump);
    virtual void stateAboutToBeSaved(KvStateDump* dump);
    virtual void stateSaved(KvStateDump* dump);
    virtual void stateAboutToBeLoaded(KvStateDump* dump);
    virtual void stateLoaded(KvStateDump* dump);
};
