/*
 * Copies each node's porosity values from the node attribute named poroM into the attribute linked
 * to it. The metadata list is scanned twice: first for the poroM id, then for a record of link
 * kind 1 whose linkedId is that id. The copy runs over every mesh node only when both accessors
 * exist and have the same number of components.
 */
#include "KvPorosityCarry.h"

#include "KvElementMesh.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"

void kvCarryPorosity(const KvpFemPhysicsCommon& physics)
{
    typedef KvpFemPhysicsCommon::ValueList ValueList;
    const ValueList records = physics.physicsMetaDataMap()->value("nodeAttributes").value<ValueList>();
    int porosity = -1, companion = -1;
    for (const KvpFemPhysicsCommon::Value& record : records)
        if (record.name == QLatin1String("poroM"))
            porosity = record.id;
    // The second pass needs the porosity id, so it cannot be merged with the first; when several
    // records match, the last one wins.
    for (const KvpFemPhysicsCommon::Value& record : records)
        if (record.linkKind == 1 && record.linkedId == porosity)
            companion = record.id;
    const KvValueAccessor* from = porosity < 0 ? nullptr : physics.nodeAttrAc(porosity);
    KvValueAccessor* to = companion < 0 ? nullptr : physics.nodeAttrAc(companion);
    if (!from || !to || from->valueSize() != to->valueSize())
        return;
    for (int node = 0; node < physics.mesh()->numNodes(); ++node)
        to->setValue(node, from->value(node));
}
