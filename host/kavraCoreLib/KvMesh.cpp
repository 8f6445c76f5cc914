/*
 * Keeps the node value sets every mesh owns and default no-op state hooks. saveState writes the
 * fill hook's map under "control." plus the item type, then geometry; loadState reads that group
 * into the load hook.
 */
#include "KvMesh.h"

#include "KvStateDump.h"
#include "KvValueInfo.h"
#include "KvValueSet.h"
#include "KvValueSetAccessor.h"

namespace {
QString controlGroup(int itemType)
{
    // The type as 8 zero-padded hex digits: 255 gives "control.000000ff".
    return QStringLiteral("control.%1").arg(itemType, 8, 16, QChar('0'));
}
}

KvMesh::KvMesh(KvSimulationData* simulationData, const QString& name, const QString& label,
               const KvLogCategory& logger)
    : QObject(nullptr), KvPluginObject(simulationData, name, label, logger)
{
}

KvMesh::~KvMesh()
{
    qDeleteAll(_nodeValueSets);
}

const char* KvMesh::pluginCategory() const
{
    return "Mesh";
}

bool KvMesh::hasCapability(const QString&) const
{
    return false;
}

void KvMesh::pushProxy(lua_State*, const KvLogCategory&) {}

bool KvMesh::addNodeValueSet(KvValueInfo* info, int n, int nGhost)
{
    if (!info || n < 0)
        return false;
    // A negative ghost count counts as 0: n = 100, nGhost = -1 gives 100 items.
    _nodeValueSets.append(new KvValueSet(*info, n + qMax(0, nGhost)));
    return true;
}

void KvMesh::removeNodeValueSet(int id)
{
    if (id >= 0 && id < _nodeValueSets.size()) {
        delete _nodeValueSets[id];
        // The slot stays as null so later ids keep their positions.
        _nodeValueSets[id] = nullptr;
    }
}

void KvMesh::clearNodeValueSets()
{
    qDeleteAll(_nodeValueSets);
    _nodeValueSets.clear();
}

KvValueAccessor* KvMesh::nodeValueAccessor(int id, const KvLogCategory& logger) const
{
    if (id < 0 || id >= _nodeValueSets.size() || !_nodeValueSets[id])
        return nullptr;
    // A new accessor each call.
    return new KvValueSetAccessor(_nodeValueSets[id], logger);
}

int KvMesh::toLocalGhostIndex(int index) const
{
    // A negative index has bit 31 set, which is cleared; otherwise regular index 105 with 100
    // nodes gives 5.
    return index < 0 ? int(unsigned(index) & 0x7fffffffu) : index - numNodes();
}

int KvMesh::controlMapStateItemType() const
{
    return 0;
}

bool KvMesh::addStateGeometryData(KvStateDump*, int)
{
    return true;
}

bool KvMesh::fillDumpControlMapData(QMap<QString, QVariant>*, const KvLogCategory&)
{
    return true;
}

bool KvMesh::dumpControlMapDataLoaded(QMap<QString, QVariant>*, const KvLogCategory&)
{
    return true;
}

bool KvMesh::saveState(KvStateDump* dump)
{
    QMap<QString, QVariant> map;
    // On failure nothing is written.
    if (!fillDumpControlMapData(&map, logger()))
        return false;
    const QString group = controlGroup(controlMapStateItemType());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        dump->setItem(group, it.key(), it.value());
    return addStateGeometryData(dump, 0);
}

bool KvMesh::loadState(KvStateDump* dump)
{
    QMap<QString, QVariant> map = dump->group(controlGroup(controlMapStateItemType()));
    return dumpControlMapDataLoaded(&map, logger());
}
