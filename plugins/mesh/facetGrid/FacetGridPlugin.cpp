// Entry points of the loadable facetGrid mesh plug-in.
#include "KvPluginObjectFactory.h"
#include "KvpFacetGridFactory.h"
#include "KvpPluginFrame.h"

KVP_PLUGIN_ENTRY_POINTS(KvpFacetGridFactory, KvPluginObjectFactory_iid)
