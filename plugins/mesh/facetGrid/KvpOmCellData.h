#pragma once

#include "KvCellType.h"
#include "OpenMesh3D.h"

#include <QVector>

class KvCellMesh;

// The largest cell id: a cell not yet attached keeps -id - 2 as its face index.
constexpr int kvpMaxCellId = 0x7ffffffe;

inline bool kvpIsCellId(int id)
{
    return unsigned(id) <= unsigned(kvpMaxCellId);
}

// The half-edge part of a facetGrid cell: the face that its corners form in the half-edge mesh
// of its mesh, found through the registry, and its extra nodes (the nodes after the corners).
// The cell keeps its own id word (the id in bits 0 to 30, the active flag in bit 31); once it has
// a face, the face carries a copy, where the topology queries find the cell.
class KvpOmCellData
{
public:
    // A new cell of a type (id 0 .. kvpMaxCellId), not yet attached: face index -id - 2.
    KvpOmCellData(int cellId, KvCellType type);
    KvpOmCellData(const KvpOmCellData&) = delete;
    KvpOmCellData& operator=(const KvpOmCellData&) = delete;

    // The face index: >= 0 once attached, -1 after a failed attach, -id - 2 before the first.
    int faceIndex() const { return _faceHandle; }

protected:
    ~KvpOmCellData();

    // In what follows ownWord is the cell's own word; the cell's face is the face of its face
    // index while that face lives in its half-edge mesh and carries the cell's id.

    // Writes word into the cell's face, if it has one.
    void setFaceWord(int ownWord, int word);
    // Node i of a cell of the type: a corner of its face (-1 without face) or an extra node; -1
    // for a position outside 0 .. N - 1.
    int nodeAt(KvCellType type, int i, int ownWord) const;
    // Moves the cell to a new face of its corners (nodes: its N nodes), which takes the cell's word.
    // False, with a level-4 message on the mesh's logger when a mesh is given, when the face
    // cannot be made: the cell is then without face (an old face is gone) and keeps its word.
    bool attach(KvCellType type, const int* nodes, int idWord, KvCellMesh* mesh);
    // Deletes the cell's face when it still carries the cell's id (a cell that goes).
    void detach(int idWord);

private:
    // The half-edge mesh the cell joined; null once that mesh has gone, even when another mesh
    // took its registry slot.
    OpenMesh3D* polygonMesh() const { return OpenMesh3D::meshOfKey(_meshKey); }
    // The cell joined a half-edge mesh that has gone since.
    bool meshGone() const { return _meshKey != OpenMesh3D::numSlots && !polygonMesh(); }
    OpenMesh3D::FaceHandle ownFace(const OpenMesh3D& om, int ownWord) const;
    QString buildFace(OpenMesh3D& om, KvCellType type, const int* nodes);
    void recordExtraNodes(OpenMesh3D& om, KvCellType type);

    int _faceHandle;
    quint32 _meshKey = OpenMesh3D::numSlots;  // next to the face index, so that the cell packs tightly
    QVector<int> _extraNodes;
};
