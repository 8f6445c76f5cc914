#pragma once

#include "KvpMeshData.h"

class OpenMesh3D;

// The node data of a facetGrid mesh: the regular nodes are the vertices of the mesh's half-edge
// mesh, which this node data owns; everything else (ghost nodes, node sets, the ghost-node count)
// is the host node data's. Without a half-edge mesh (no free registry slot, or after
// releaseMemory) the node data has no nodes and adds none.
class KvpOmMeshData : public KvpMeshData
{
public:
    // Creates the half-edge mesh, registered for mesh.
    explicit KvpOmMeshData(KvMesh* mesh);
    // A copy shares the half-edge mesh of the original without owning it.
    KvpOmMeshData(const KvpOmMeshData& other);
    KvpOmMeshData& operator=(const KvpOmMeshData& other);
    ~KvpOmMeshData() override;

    // The host's clear, then every vertex, edge and face goes; the half-edge mesh keeps its slot.
    void clear(KvMesh* mesh) override;
    void releaseMemory() override;
    // The first call after construction or clear (ghost-node count -1) makes exactly n vertices
    // and adds a node value set per value info; later calls add n vertices and give every node
    // value set of the mesh n items before its ghost-node items. Returns the index of the first
    // new node, or -1 for n < 0, a later n = 0, no half-edge mesh or a refused value set.
    int addNodes(KvMesh* mesh, int n, int nGhost, QList<KvValueInfo*> infos) override;
    int numNodes() const override;
    quint64 nodeMemory() const override;

    // Deletes the half-edge mesh when this node data owns it.
    void releaseOmMemory();
    // Null after releaseMemory or when no registry slot was free.
    OpenMesh3D* om() const { return _om; }

private:
    int addFirstNodes(KvMesh* mesh, int n, int nGhost, const QList<KvValueInfo*>& infos);
    int addMoreNodes(KvMesh* mesh, int n);

    OpenMesh3D* _om;
    bool _ownsOm;
};
