// Entry points of the loadable reactive transport plug-in.
#include "KvPluginObjectFactory.h"
#include "KvpPluginFrame.h"
#include "KvpReactiveTransportFactory.h"

KVP_PLUGIN_ENTRY_POINTS(KvpReactiveTransportFactory, KvPluginObjectFactory_iid)
