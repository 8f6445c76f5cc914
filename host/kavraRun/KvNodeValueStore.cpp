/*
 * Takes a snapshot of the per-node values of each listed node attribute that the physics has an
 * accessor for. restore writes them back through the same accessors and may run any number of
 * times, so those accessors must outlive the store.
 */
#include "KvNodeValueStore.h"

#include "KvElementMesh.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"

KvNodeValueStore::KvNodeValueStore(const KvpFemPhysicsCommon& physics)
    : _numNodes(physics.mesh() ? physics.mesh()->numNodes() : 0)
{
    using P = KvpFemPhysicsCommon;
    for (const P::Value& record : physics.physicsMetaDataMap()->value("nodeAttributes").value<P::ValueList>()) {
        KvValueAccessor* accessor = physics.nodeAttrAc(record.id);
        if (!accessor)
            continue;
        Attribute attribute{accessor, accessor->valueSize(), {}};
        // Values lie node after node: with a size of 3, node 2 starts at index 6.
        attribute.values.reserve(size_t(attribute.size) * size_t(_numNodes));
        for (int node = 0; node < _numNodes; ++node) {
            const double* v = accessor->value(node);
            attribute.values.insert(attribute.values.end(), v, v + attribute.size);
        }
        _attributes.push_back(std::move(attribute));
    }
}

void KvNodeValueStore::restore() const
{
    for (const Attribute& attribute : _attributes)
        for (int node = 0; node < _numNodes; ++node)
            attribute.accessor->setValue(node, attribute.values.data() + std::ptrdiff_t(node) * attribute.size);
}
