/*
 * Defaults for cells without ghost nodes: the count is zero, adding one returns -1, and removing
 * or replacing does nothing.
 */
#include "KvCell.h"

KvCell::~KvCell() = default;

int KvCell::numGhostNodes() const
{
    return 0;
}

int KvCell::totalNumNodes() const
{
    return numNodes() + numGhostNodes();
}

int KvCell::addGhostNode(int, KvCellMesh*)
{
    return -1;
}

void KvCell::removeGhostNode(int) {}

void KvCell::replaceGhostNodes(const int*, int) {}
