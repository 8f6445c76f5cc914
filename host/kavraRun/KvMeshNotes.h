#pragma once

#include <QStringList>

class KvElementMesh;

// What a loaded mesh holds that its modeller may not have meant, each as one note naming the
// first few items:
// - pairs of nodes at the same place (within 1e-8 of the mesh's size) that no cell joins, as
//   where two blocks meet without sharing their nodes: no solute passes between the blocks.
//   Nodes of interface cells are left out: their coincident faces are a fracture's;
// - 2-D cells of a 2-D mesh whose corners run clockwise: their borders run clockwise too;
// - nodes that no cell uses.
// Nodes and cells are numbered from 1. The coincident nodes are found by hashing their
// positions on a grid much finer than the cells, so the notes cost a few passes over the nodes.
QStringList kvMeshNotes(const KvElementMesh& mesh);
